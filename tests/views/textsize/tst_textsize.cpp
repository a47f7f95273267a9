// The screens at each text size (100, 125 and 150 %) in the real application against the simulated
// server, on the tablet layout (1024 × 700 and 1280 × 800) and the phone layout (412 × 860): the sign-in
// form, the home screen with both lines running and both markers placed, the menu, the address pop-up
// and an alert. At each size every text is drawn at that size while the fixed sizes (the action bar,
// the chart's top bar, the read-outs' widths, the selectors, the marker buttons, ...) stay; no text
// crosses another or is cut by what holds it; a text that no longer fits its box elides, with its whole
// text as its accessible name. Text boxes are compared, not pixels.
#include "RunningApp.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/elements/InputPopBox.h"
#include "components/elements/ModemItemInput.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/ShowAlertEvent.h"
#include "model/SpectrumModel.h"
#include "skins/Theme.h"
#include "storage/LocalStore.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using storage::LocalStore;

namespace {

// A text on screen: the item and the box its glyphs take, in scene coordinates.
struct TextBox {
    QQuickItem* item = nullptr;
    QRectF box;
};

QString describe(QQuickItem* item) {
    QString path;
    for (QQuickItem* i = item; i && path.size() < 200; i = i->parentItem())
        if (!i->objectName().isEmpty())
            path += QLatin1Char('/') + i->objectName();
    return QStringLiteral("\"%1\" (%2%3)")
        .arg(item->property("text").toString(), QString::fromLatin1(item->metaObject()->className()), path);
}

bool shown(QQuickItem* item) {
    if (!item->isVisible())
        return false;
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (i->opacity() <= 0.01)
            return false;
    return true;
}

bool isText(QQuickItem* item) {
    return item->property("text").isValid() && item->property("contentWidth").isValid() &&
           item->property("font").isValid() && !item->property("text").toString().isEmpty();
}

bool isField(QQuickItem* item) {
    return item->property("cursorPosition").isValid();
}

bool inFlickable(QQuickItem* item) {
    for (QQuickItem* i = item->parentItem(); i; i = i->parentItem())
        if (i->inherits("QQuickFlickable"))
            return true;
    return false;
}

// Where the glyphs are drawn inside the item: its content at its alignment and padding. A field
// scrolls its text inside itself; an elided text keeps to its width.
QRectF glyphBox(QQuickItem* item) {
    const QRectF own(0, 0, item->width(), item->height());
    if (isField(item))
        return own;
    const qreal left = item->property("leftPadding").toReal();
    const qreal right = item->property("rightPadding").toReal();
    const qreal top = item->property("topPadding").toReal();
    const qreal bottom = item->property("bottomPadding").toReal();
    const qreal availW = item->width() - left - right;
    const qreal availH = item->height() - top - bottom;
    const bool elides = item->property("elide").toInt() != 0;
    qreal w = item->property("contentWidth").toReal();
    qreal h = item->property("contentHeight").toReal();
    if (elides)
        w = std::min(w, availW);
    const int hAlign = item->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = item->property("verticalAlignment").toInt();
    qreal x = left;
    if (hAlign & Qt::AlignRight)
        x = left + availW - w;
    else if (hAlign & Qt::AlignHCenter)
        x = left + (availW - w) / 2;
    qreal y = top;
    if (vAlign & Qt::AlignBottom)
        y = top + availH - h;
    else if (vAlign & Qt::AlignVCenter)
        y = top + (availH - h) / 2;
    return QRectF(x, y, w, h);
}

void collectTexts(QQuickItem* from, QQuickItem* skip, QList<QQuickItem*>& out) {
    if (!from || from == skip || !from->isVisible())
        return;
    if (isText(from))
        out << from;
    for (QQuickItem* child : from->childItems())
        collectTexts(child, skip, out);
}

// The pixel size a text is drawn at (a point size in pixels at 96 dpi, as the platform's font gives it).
qreal drawnSize(QQuickItem* item) {
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

} // namespace

class TstTextSize : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;

    HomeViewHelper* home() const { return m_ui.home(); }
    static QQuickItem* part(QObject* o, const char* name) { return testsupport::RunningApp::part(o, name); }
    QQuickItem* chart() const { return home()->findChild<FrequencyChartBase*>()->chart(); }
    QQuickItem* overlayItem() const {
        for (QQuickItem* child : m_window->contentItem()->childItems())
            if (child->inherits("QQuickOverlay"))
                return child;
        return nullptr;
    }
    void tap(QQuickItem* item) { m_ui.tap(item); }
    void showPage(bool settings) {
        m_ui.showPage(settings);
        settle();
    }
    void tapAt(QQuickItem* item, double xFraction) { m_ui.tapAt(item, xFraction); }
    QQuickItem* markerButton(const QString& letter) const { return m_ui.markerButton(chart(), letter); }
    // Layouts and bindings catch up with a change of size or page.
    void settle() {
        QTest::qWait(150);
        QCoreApplication::processEvents();
    }

    // Every text of a layer (the screen with its action bar, or the pop-ups' overlay) at the size in
    // use: drawn at `percent` of what it was at 100 %, inside the window and uncut, apart from every
    // other text, its whole text its accessible name when elided. Adds what is wrong to `problems`;
    // returns how many texts it saw.
    int checkLayer(QQuickItem* root, QQuickItem* skip, const QHash<QQuickItem*, qreal>& atHundred,
                   int percent, const QString& where, QStringList& problems) {
        QList<QQuickItem*> items;
        collectTexts(root, skip, items);
        QList<TextBox> boxes;
        const QRectF window(0, 0, m_window->width(), m_window->height());
        for (QQuickItem* item : std::as_const(items)) {
            if (!shown(item))
                continue;
            const QString what = where + QStringLiteral(": ") + describe(item);
            if (atHundred.contains(item)) {
                const qreal expected = atHundred.value(item) * percent / 100.0;
                const qreal got = drawnSize(item);
                if (std::abs(got - expected) > 1.01)
                    problems << QStringLiteral("%1 drawn at %2 px, %3 px expected")
                                    .arg(what)
                                    .arg(got)
                                    .arg(expected);
            }
            QRectF box = item->mapRectToScene(glyphBox(item));
            const bool scrolls = inFlickable(item);
            // What holds the text and clips it must not cut it (a scrolling view may hide it).
            for (QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
                if (!i->clip() || i->inherits("QQuickFlickable") || scrolls)
                    continue;
                const QRectF clipBox = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
                const QRectF kept = box.intersected(clipBox);
                if (kept.width() < box.width() - 1 || kept.height() < box.height() - 1)
                    problems << what + QStringLiteral(" cut by ") + describe(i);
            }
            if (box.left() < window.left() - 0.5 || box.right() > window.right() + 0.5 ||
                (!scrolls && (box.top() < window.top() - 0.5 || box.bottom() > window.bottom() + 0.5)))
                problems << QStringLiteral("%1 at %2,%3 %4x%5 leaves the window")
                                .arg(what)
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height());
            if (item->property("truncated").toBool()) {
                // The text's own name, or that of the control it labels (a button's caption).
                QString name;
                for (QQuickItem* i = item; i && name.isEmpty(); i = i->parentItem()) {
                    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(i);
                    name = a11y ? a11y->text(QAccessible::Name) : QString();
                }
                if (name != item->property("text").toString())
                    problems << what + QStringLiteral(" elided, its accessible name \"") + name +
                                    QStringLiteral("\"");
            }
            boxes << TextBox{item, box};
        }
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                QQuickItem* a = boxes[i].item;
                QQuickItem* b = boxes[j].item;
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                if (boxes[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes[j].box))
                    problems << where + QStringLiteral(": ") + describe(a) + QStringLiteral(" overlaps ") +
                                    describe(b);
            }
        return int(boxes.size());
    }

    // The sizes that stay whatever the text size: the named items' boxes.
    QHash<QString, QSizeF> fixedSizes() const {
        QHash<QString, QSizeF> out;
        auto add = [&](const QString& name, QQuickItem* item) {
            if (item && item->isVisible())
                out.insert(name, item->size());
        };
        add("action bar", m_window->findChild<QQuickItem*>("actionBar"));
        add("menu button", m_window->findChild<QQuickItem*>("menuButton"));
        if (!home())
            return out;
        for (const char* name : {"modemA", "modemB", "hUnitInput", "centerInput", "vUnitInput",
                                 "vCenterInput", "refreshItem", "holdingGroup"})
            add(QString::fromLatin1(name), m_window->findChild<QQuickItem*>(name));
        for (const char* name : {"measureDisp", "dispA", "dispB"})
            add(QString::fromLatin1(name), chart()->property(name).value<QQuickItem*>());
        add("marker A", markerButton("A"));
        add("marker B", markerButton("B"));
        add("fit", chart()->findChild<QQuickItem*>("fitButton"));
        add("pull-down", chart()->property("pullDownBtn").value<QQuickItem*>());
        for (QQuickItem* item : home()->findChildren<QQuickItem*>())
            if (item->objectName().startsWith("jump"))
                add(item->objectName() + "@" + item->parentItem()->objectName(), item);
        return out;
    }

    // The current screen (and, when open, a pop-up) at 125 and 150 % after 100 %.
    void checkEverySize(const QString& where, QQuickItem* popUpLayer = nullptr) {
        Theme* theme = Theme::instance();
        theme->setTextSize(100);
        settle();
        QQuickItem* root = popUpLayer ? popUpLayer : m_window->contentItem();
        QQuickItem* skip = popUpLayer ? nullptr : overlayItem();
        QList<QQuickItem*> items;
        collectTexts(root, skip, items);
        QHash<QQuickItem*, qreal> atHundred;
        for (QQuickItem* item : std::as_const(items))
            atHundred.insert(item, drawnSize(item));
        const QHash<QString, QSizeF> fixed = fixedSizes();
        QStringList problems;
        const int seen =
            checkLayer(root, skip, atHundred, 100, where + QStringLiteral(" at 100 %"), problems);
        QVERIFY2(seen > 0, qPrintable(where));
        for (int percent : {125, 150}) {
            theme->setTextSize(percent);
            settle();
            const QString at = QStringLiteral("%1 at %2 %").arg(where).arg(percent);
            checkLayer(root, skip, atHundred, percent, at, problems);
            const QHash<QString, QSizeF> now = fixedSizes();
            for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
                if (now.value(it.key()) != it.value())
                    problems << QStringLiteral("%1: %2 %3x%4, was %5x%6")
                                    .arg(at, it.key())
                                    .arg(now.value(it.key()).width())
                                    .arg(now.value(it.key()).height())
                                    .arg(it.value().width())
                                    .arg(it.value().height());
        }
        theme->setTextSize(100);
        settle();
        for (const QString& problem : std::as_const(problems))
            qWarning("%s", qPrintable(problem));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2 problems").arg(where).arg(problems.size())));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // As with a screen reader running: controls name themselves by their texts.
        QAccessible::setActive(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        Theme::instance()->load();
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setDisplayMode("live");
    }

    void cleanup() {
        Theme::instance()->setTextSize(100);
        m_ui.stop();
        m_window = nullptr;
    }

    void everyScreenAtEachSize_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("look");
        QTest::newRow("tablet 1024 x 700") << QSize(1024, 700) << false << "classic";
        QTest::newRow("tablet 1280 x 800, daylight") << QSize(1280, 800) << false << "daylight";
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true << "classic";
        QTest::newRow("phone 412 x 860, daylight") << QSize(412, 860) << true << "daylight";
    }
    void everyScreenAtEachSize() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        QFETCH(QString, look);
        m_ui.setPhone(phone);
        Theme::instance()->setName(look);
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(size);
        m_window = m_ui.window();
        QVERIFY(m_window);

        // The sign-in form, filled in.
        m_ui.typeInto("hostInput", "127.0.0.1");
        m_ui.typeInto("portInput", QString::number(sim.port()));
        m_ui.typeInto("userName", simtest::SimServer::User);
        m_ui.typeInto("pwd", sim.password());
        checkEverySize(QStringLiteral("sign-in"));
        if (QTest::currentTestFailed())
            return;

        m_ui.signIn(sim);
        if (QTest::currentTestFailed())
            return;
        m_ui.enterAddress(home()->modemA(), "10.1.2.3");
        m_ui.switchLine(home()->modemA(), true);
        m_ui.enterAddress(home()->modemB(), "10.1.2.4");
        m_ui.switchLine(home()->modemB(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0) && m->lineDP(0)->size() > 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(1) && m->lineDP(1)->size() > 1, 10000);

        // Both markers placed: their read-outs and B − A shown, with the longest status text.
        showPage(false);
        QQuickItem* plot = part(chart(), "chart");
        tapAt(plot, 0.3);
        tap(markerButton("A"));
        tapAt(plot, 0.7);
        tap(markerButton("B"));
        QTRY_VERIFY(chart()->findChild<QQuickItem*>("markerDelta")->isVisible());
        chart()->setProperty("chartTitle", QString("Receive data for [1] failed."));
        // The age texts change every second: the layout must hold for any of them, not one frame.
        checkEverySize(phone ? QStringLiteral("chart page") : QStringLiteral("home screen"));
        if (QTest::currentTestFailed())
            return;
        if (phone) {
            showPage(true);
            checkEverySize(QStringLiteral("settings page"));
            if (QTest::currentTestFailed())
                return;
        }

        // The pop-ups, each alone in the overlay.
        tap(m_window->findChild<QQuickItem*>("menuButton"));
        QObject* dropDown = m_window->findChild<QObject*>("dropDown");
        QTRY_VERIFY(dropDown->property("opened").toBool());
        checkEverySize(QStringLiteral("menu"), overlayItem());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!dropDown->property("visible").toBool());
        if (QTest::currentTestFailed())
            return;

        showPage(true);
        ModemItemInput* lineA = home()->modemA();
        tap(part(lineA, "inputGroup"));
        QTRY_VERIFY(lineA->popBox() && part(lineA->popBox(), "ipInput")->hasActiveFocus());
        checkEverySize(QStringLiteral("address pop-up"), overlayItem());
        tap(part(lineA->popBox(), "cancelBtn"));
        QTRY_VERIFY(!lineA->popBox());
        if (QTest::currentTestFailed())
            return;

        bus::EventBus::instance().dispatchEvent(std::make_shared<ShowAlertEvent>(
            QStringLiteral("Could not start monitoring modem 10.1.2.3: the server answered "
                           "\"lock unavailable\". Try again in a moment."),
            QStringLiteral("Monitoring failed")));
        QTRY_VERIFY(!MyPopUpContainer::openPopUps().isEmpty());
        checkEverySize(QStringLiteral("alert"), overlayItem());
        MyPopUpContainer::openPopUps().last()->onClose();
    }
};

QTEST_MAIN(TstTextSize)
#include "tst_textsize.moc"
