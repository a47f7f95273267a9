#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <vector>

class ReadoutText;

// A read-out: the frequency and the amplitudes of line A and line B, each written with two decimals
// (NaN as an empty text). Its look (MeasureDisplay.qml) shows the three texts and two captions.
class MeasureDisplay : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeasureDisplayBase)
    Q_PROPERTY(double frequency READ frequency WRITE setFrequency NOTIFY frequencyChanged FINAL)
    Q_PROPERTY(double lineAValue READ lineAValue WRITE setLineAValue NOTIFY lineAValueChanged FINAL)
    Q_PROPERTY(double lineBValue READ lineBValue WRITE setLineBValue NOTIFY lineBValueChanged FINAL)
    Q_PROPERTY(QString frequencyText READ frequencyText NOTIFY frequencyChanged FINAL)
    Q_PROPERTY(QString lineAText READ lineAText NOTIFY lineAValueChanged FINAL)
    Q_PROPERTY(QString lineBText READ lineBText NOTIFY lineBValueChanged FINAL)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)

public:
    explicit MeasureDisplay(QQuickItem* parent = nullptr);

    double frequency() const { return m_frequency; }
    void setFrequency(double f);
    double lineAValue() const { return m_lineAValue; }
    void setLineAValue(double v);
    double lineBValue() const { return m_lineBValue; }
    void setLineBValue(double v);

    QString frequencyText() const { return m_frequencyText; }
    QString lineAText() const { return m_lineAText; }
    QString lineBText() const { return m_lineBText; }

    int fontSize() const { return m_fontSize; }
    void setFontSize(int size);

    // Empties the three value texts.
    Q_INVOKABLE void clear();

    // The items that show one of the texts (0 the frequency, 1 line A, 2 line B): each is handed its
    // text as it changes, with no binding to evaluate at every touch move.
    void addView(int part, ReadoutText* view);
    void removeView(ReadoutText* view);
    QString textOf(int part) const;

signals:
    void frequencyChanged();
    void lineAValueChanged();
    void lineBValueChanged();
    void fontSizeChanged();

private:
    double m_frequency;
    double m_lineAValue;
    double m_lineBValue;
    QString m_frequencyText;
    QString m_lineAText;
    QString m_lineBText;
    int m_fontSize = 14;
    std::vector<QPointer<ReadoutText>> m_views[3];

    void showText(int part, const QString& text);
};
