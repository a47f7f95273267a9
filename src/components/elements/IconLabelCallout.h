#pragma once

#include "IconButtonInput.h"
#include "events/IconButtonInputEvent.h"
#include "events/ValueChangeEvent.h"

#include <QList>
#include <QStringList>
#include <memory>

// A setting control with a value button that opens a drop-down of the allowed values. Only a tap on a
// row chooses: it writes the model field named by `dataField`, announces the change on the control
// (Qt signals, never the application bus: some of those type names are bus types too) and then raises
// the control's own bus event.
class IconLabelCallout : public IconButtonInput {
    Q_OBJECT
    QML_NAMED_ELEMENT(IconLabelCalloutBase)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged FINAL)
    Q_PROPERTY(QList<LabelValueObject> dataProvider READ dataProvider WRITE setDataProvider NOTIFY
                   dataProviderChanged FINAL)
    // The labels of `dataProvider`, for the drop-down list to show.
    Q_PROPERTY(QStringList labels READ labels NOTIFY dataProviderChanged FINAL)
    Q_PROPERTY(double calloutWidth READ calloutWidth WRITE setCalloutWidth NOTIFY calloutWidthChanged FINAL)
    Q_PROPERTY(
        double calloutHeight READ calloutHeight WRITE setCalloutHeight NOTIFY calloutHeightChanged FINAL)
    Q_PROPERTY(bool calloutOpen READ calloutOpen NOTIFY calloutOpenChanged FINAL)
    // The list's selected row, -1 for none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged FINAL)

public:
    static constexpr double CALLOUT_WIDTH = 180;
    static constexpr double CALLOUT_HEIGHT = 360;
    static constexpr double TALL_CALLOUT_HEIGHT = 420;

    explicit IconLabelCallout(QQuickItem* parent = nullptr);

    double value() const { return m_value; }
    // Shows a value: sets `valueText` too, and writes and raises nothing.
    void setValue(double v);
    QList<LabelValueObject> dataProvider() const { return m_dataProvider; }
    void setDataProvider(const QList<LabelValueObject>& list);
    QStringList labels() const;
    double calloutWidth() const { return m_calloutWidth; }
    void setCalloutWidth(double v);
    double calloutHeight() const { return m_calloutHeight; }
    void setCalloutHeight(double v);
    bool calloutOpen() const { return m_calloutOpen; }
    int selectedIndex() const { return m_selectedIndex; }

    // The row of `v`, or of its lower neighbour when `v` lies between two offered values; -1 when `v`
    // is below the first or above the last value (or NaN).
    Q_INVOKABLE int lookupIndex(double v) const;

    // Tap on the value button: opens the drop-down with the current value's row selected and at the
    // top. Selecting that row is no choice.
    Q_INVOKABLE void openCallout();
    Q_INVOKABLE void closeCallout();
    // Tap on a list row: the user's choice.
    Q_INVOKABLE void chooseIndex(int row);
    // Up and Down in the open drop-down: moves the selected row by `step`, within the list (from no
    // selection, Down selects the first row and Up the last). Moving is no choice.
    Q_INVOKABLE void moveSelection(int step);
    // Enter in the open drop-down: chooses the selected row, as a tap on it would; nothing without one.
    Q_INVOKABLE void chooseSelected();

    // Where the drop-down goes, relative to the top of the value button: below the button when it fits
    // in the window, else above it when it fits there, else shifted up so that its bottom is the
    // window's (its top never above the window's). Its height is never cut.
    Q_INVOKABLE static double calloutY(double buttonTop, double buttonHeight, double calloutHeight,
                                       double windowHeight);

signals:
    void valueChanged();
    void dataProviderChanged();
    void calloutWidthChanged();
    void calloutHeightChanged();
    void calloutOpenChanged();
    void selectedIndexChanged();
    // The list is asked to bring this row to its top (as far as the list's range allows).
    void scrollToRow(int row);
    // The list is asked to bring this row whole into view, scrolling as little as it can.
    void showRow(int row);
    // The announcements on the control, dispatched on the control itself: a value is being chosen
    // (the event's item is this control), and the field's new value as text (the event's type is the
    // data field followed by "Changed").
    void valueChangeEvent(std::shared_ptr<const ValueChangeEvent> event);
    void iconButtonInputEvent(std::shared_ptr<const IconButtonInputEvent> event);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    // The control's bus event for a chosen value; the base raises none.
    virtual void raiseBusEvent(double value);
    // Runs once, the first time the control is added to the display.
    virtual void firstShown();

private:
    void setSelectedIndex(int row);
    void setCalloutOpen(bool open);

    double m_value;
    QList<LabelValueObject> m_dataProvider;
    double m_calloutWidth = CALLOUT_WIDTH;
    double m_calloutHeight = CALLOUT_HEIGHT;
    bool m_calloutOpen = false;
    int m_selectedIndex = -1;
    bool m_shown = false;
};
