/*
 * Checks the image assets and the QML skins as a user would see them. Images are read from their
 * resource URLs and judged by their pixels; skins are created from QML snippets in a real window,
 * driven through their properties, and checked first by state name and then, for some, in a
 * grabbed picture. All snippets share one engine, whose import path is set before the first test.
 * A message handler collects warnings during each test, and the cleanup step after it turns them
 * into a failure.
 */
#include "skins/SkinStates.h"
#include "utils/ImageAssets.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QMetaProperty>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <memory>

namespace {
// Qt takes a plain function as message handler, which cannot carry an object along, so its state
// lives at file level.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    // Passing the message on keeps it in the normal test log as well.
    g_previous(type, ctx, msg);
}

// The order counts: everyImageIsAProperty() compares this list with the properties in their order
// of declaration, so a new image goes to the same place in both.
const QStringList kImages = {"unitWidthIcon", "centerWaveIcon", "refreshIcon",  "vUnitIcon",
                             "vCenter",       "displayIcon",    "spanIcon",     "troubleIcon",
                             "channelIcon",   "pauseIcon",      "pauseOffIcon", "closeIcon",
                             "logoClass",     "logoClass48",    "settingClass", "chartClass"};

// Looks the name up at run time. An unknown name gives an invalid variant and thus an empty URL,
// which fails the scheme check in imageLoads().
QUrl imageUrl(const QString& name) {
    ImageAssets assets;
    return assets.property(name.toLatin1().constData()).toUrl();
}

QImage render(const QUrl& url, int size) {
    QImageReader reader(QQmlFile::urlToLocalFileOrQrc(url));
    // Set before reading so that a vector image is drawn at this size instead of being scaled
    // afterwards. ARGB32 keeps the transparency, which the callers blend or compare.
    reader.setScaledSize(QSize(size, size));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Undoes the sRGB curve for each channel and weights the results by how bright they appear to the
// eye. The weights add up to 1, so black gives 0 and white gives 1.
double luminance(QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the colours does not matter, as the lighter one always goes on top. Equal colours
// give 1, and black on white gives 1.05 / 0.05 = 21.
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Allows 4 steps of 255 in each channel, because a pixel inside a gradient is close to the end
// colour but need not equal it.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
}

// A toggle, title window or action bar skin in a window, so the test can grab what a user sees.
struct Scene {
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    // Declared after the window and therefore destroyed before it, so the item leaves a window
    // that still exists. The window shows the item but does not own it.
    std::unique_ptr<QObject> root;

    QQuickItem* item() const { return qobject_cast<QQuickItem*>(root.get()); }
    // Reads a property or alias of the root that holds an object. A misspelt name gives null, not
    // an error, so callers check the pointer or fail on its use.
    QObject* part(const char* name) const { return root->property(name).value<QObject*>(); }
};
} // namespace

class TstSkins : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;

    // Creates `qml` (imports prepended) in a shown window of the given size.
    std::unique_ptr<Scene> show(const QByteArray& qml, QSize size = {240, 120}) {
        auto scene = std::make_unique<Scene>();
        QQmlComponent component(&m_engine);
        // The text has no file of its own; the URL gives it a base for relative names and a place
        // to show in error messages.
        component.setData("import QtQuick\nimport Ambrelix\n" + qml, QUrl("qrc:/tst_skins/Scene.qml"));
        scene->root.reset(component.create());
        if (!scene->root) {
            // Callers see the null pointer and fail; the warning also lands in g_warnings, so the
            // QML error is named in the cleanup failure too.
            qWarning() << component.errorString();
            return nullptr;
        }
        // A loud background makes it visible in a grabbed picture where a skin paints nothing;
        // titleWindowSkinStates() relies on this for the corners.
        scene->window->setColor(Qt::magenta);
        scene->window->resize(size);
        // A created item is drawn once it has a visual parent inside a window. This sets the
        // visual parent alone; ownership stays with the Scene.
        scene->item()->setParentItem(scene->window->contentItem());
        scene->item()->setSize(size);
        scene->window->show();
        // Grabbing needs a window that is really on screen, and showing it may take a few turns of
        // the event loop.
        if (!QTest::qWaitForWindowExposed(scene->window.get()))
            return nullptr;
        return scene;
    }

    // Lets pending updates run before the picture is taken, so that property changes made just
    // before are in it. RGB32 drops the alpha channel, so two grabs compare by colour alone.
    static QImage grab(Scene& scene) {
        scene.window->requestUpdate();
        QCoreApplication::processEvents();
        return scene.window->grabWindow().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase() {
        // The handler returned here is the one that collect() forwards to and that
        // cleanupTestCase() puts back.
        g_previous = qInstallMessageHandler(collect);
        // Qt 6.4 does not look for module qmldirs under "qrc:/" by itself; without it the module's
        // QML types are "not a type".
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    // Any warning (a QML error, an SVG feature the renderer drops) fails the test that caused it.
    void cleanup() {
        // The list is emptied before it is checked: a failing QVERIFY2 returns at once, and
        // warnings left behind would be blamed on the next test as well.
        const QStringList warnings = std::exchange(g_warnings, {});
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void everyImageIsAProperty() {
        QStringList found;
        const QMetaObject& meta = ImageAssets::staticMetaObject;
        // Starting at propertyOffset() leaves out the properties inherited from QObject, such as
        // objectName.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            QCOMPARE(meta.property(i).metaType(), QMetaType::fromType<QUrl>());
            // A constant property can be used in QML bindings without a change signal; a property
            // with neither makes the engine warn.
            QVERIFY(meta.property(i).isConstant());
            found << meta.property(i).name();
        }
        QCOMPARE(found, kImages);
    }

    void imageLoads_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : kImages)
            QTest::newRow(qPrintable(name)) << name;
    }
    void imageLoads() {
        QFETCH(QString, name);
        const QUrl url = imageUrl(name);
        QCOMPARE(url.scheme(), QStringLiteral("qrc"));

        QImageReader reader(QQmlFile::urlToLocalFileOrQrc(url));
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        QVERIFY(!reader.size().isEmpty());
        // The tests draw into square boxes, so an image that is not square would be distorted.
        QCOMPARE(reader.size().width(), reader.size().height());

        // Loads the image a second time the way the application's QML does, through the module
        // import and the singleton-style name, which the reader above does not exercise.
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQuick\nimport Ambrelix\n"
                                         "Image { sourceSize: Qt.size(24, 24); source: ImageAssets.%1 }")
                              .arg(name)
                              .toUtf8(),
                          QUrl("qrc:/tst_skins/Image.qml"));
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QCOMPARE(image->property("source").toUrl(), url);
        // Loading may finish after create() returns, so the status is polled until it is ready or
        // the time runs out.
        QTRY_COMPARE(image->property("status").toInt(), 1 /* Image.Ready */);
        // The implicit size follows the requested sourceSize and not the size stored in the image.
        QCOMPARE(image->property("implicitWidth").toReal(), 24.0);
    }

    // At 24 px every image must stand out from both a dark action bar and a light panel: its strokes
    // keep at least 20 pixels at 3:1 contrast or better (a faint colour or a blurred stroke has few).
    void imageIsLegible_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("background");
        for (const QString& name : kImages) {
            QTest::newRow(qPrintable(name + " on dark")) << name << QColor("#1b2430");
            QTest::newRow(qPrintable(name + " on light")) << name << QColor("#f4f6f8");
        }
    }
    void imageIsLegible() {
        QFETCH(QString, name);
        QFETCH(QColor, background);
        QImage shown(24, 24, QImage::Format_RGB32);
        shown.fill(background);
        // The painter is a temporary that ends with this statement, so drawing is finished before
        // the pixels are read below. Transparent parts blend with the background and so do not
        // count as contrast.
        QPainter(&shown).drawImage(0, 0, render(imageUrl(name), 24));
        // Counts the pixels that reach the contrast limit; each comparison adds 0 or 1, out of 576
        // pixels.
        int strong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                strong += contrast(shown.pixelColor(x, y), background) >= 3.0;
        QVERIFY2(strong >= 20, qPrintable(QString::number(strong)));
    }

    // The hold button's two faces must differ at a glance, not by a few pixels.
    void pauseAndPauseOffDiffer() {
        const QImage pause = render(ImageAssets::pauseIcon(), 24);
        const QImage pauseOff = render(ImageAssets::pauseOffIcon(), 24);
        // An image that failed to load would be null, and reading its pixels would tell nothing;
        // the size check stops that here.
        QCOMPARE(pause.size(), QSize(24, 24));
        QCOMPARE(pauseOff.size(), QSize(24, 24));
        int different = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QColor a = pause.pixelColor(x, y), b = pauseOff.pixelColor(x, y);
                // Adds up the differences in all four channels, 1020 at most. Alpha is included so
                // that a drawn pixel differs from a transparent one of the same colour. A change
                // of 24 in each channel makes exactly 96 and does not count yet.
                const int delta = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                  std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
                different += delta > 96;
            }
        // 576 / 5 is 115 in whole numbers, so about a fifth of the icon has to change.
        QVERIFY2(different >= 24 * 24 / 5, qPrintable(QString::number(different)));
    }

    void popupSkinFollowsItsHost_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("chromeVisible");
        QTest::addColumn<double>("opacity");
        // Closing wins over disabling for the look: a closed skin hides its chrome and keeps full
        // opacity even when disabled, and only an open, disabled one is dimmed to half.
        QTest::newRow("normal") << true << false << "normal" << true << 1.0;
        QTest::newRow("disabled") << false << false << "disabled" << true << 0.5;
        QTest::newRow("closed") << true << true << "closed" << false << 1.0;
        QTest::newRow("disabled and closed") << false << true << "disabledAndClosed" << false << 1.0;
    }
    void popupSkinFollowsItsHost() {
        QFETCH(bool, enabled);
        QFETCH(bool, closed);
        auto scene = show(R"(
            Item {
                property alias skin: skin
                property alias child: child
                MyPopupSkin {
                    id: skin
                    anchors.fill: parent
                    Rectangle { id: child; width: 20; height: 20; color: "red" }
                }
            })");
        QVERIFY(scene);
        auto* skin = qobject_cast<QQuickItem*>(scene->part("skin"));
        auto* child = qobject_cast<QQuickItem*>(scene->part("child"));
        auto* chrome = skin->property("chrome").value<QQuickItem*>();
        auto* content = skin->property("contentGroup").value<QQuickItem*>();
        QVERIFY(skin->property("background").value<QQuickItem*>());
        // The rectangle is written directly inside the skin, yet it must end up in the content
        // group; otherwise it would not be hidden along with the chrome.
        QCOMPARE(child->parentItem(), content);

        // The host is disabled, not the skin: an item takes on the disabled state of its parent,
        // and the skin has to react to that.
        scene->item()->setEnabled(enabled);
        skin->setProperty("closed", closed);
        // QTEST compares the value with the column of that name in the current row.
        QTEST(skin->state(), "state");
        QTEST(chrome->isVisible(), "chromeVisible");
        QTEST(skin->opacity(), "opacity");
        QCOMPARE(child->isVisible(), chrome->isVisible());

        // Back to normal from any state.
        scene->item()->setEnabled(true);
        skin->setProperty("closed", false);
        QCOMPARE(skin->state(), QStringLiteral("normal"));
        QVERIFY(chrome->isVisible());
        QCOMPARE(skin->opacity(), 1.0);
    }

    void toggleSkinMarksTheSelection_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("state");
        // The flags have a rank: disabled beats down, and down beats over. The row "disabled"
        // therefore sets down and over as well, and the row "down" sets over. Selection is
        // independent of these and adds the suffix.
        QTest::newRow("up") << true << false << false << false << "up";
        QTest::newRow("over") << true << false << true << false << "over";
        QTest::newRow("down") << true << true << true << false << "down";
        QTest::newRow("disabled") << false << true << true << false << "disabled";
        QTest::newRow("upAndSelected") << true << false << false << true << "upAndSelected";
        QTest::newRow("overAndSelected") << true << false << true << true << "overAndSelected";
        QTest::newRow("downAndSelected") << true << true << false << true << "downAndSelected";
        QTest::newRow("disabledAndSelected") << false << false << true << true << "disabledAndSelected";
    }
    void toggleSkinMarksTheSelection() {
        QFETCH(bool, enabled);
        QFETCH(bool, down);
        QFETCH(bool, over);
        QFETCH(bool, selected);
        auto scene = show(R"(ToggleRadioButtonSkin { text: "Max" })", {120, 44});
        QVERIFY(scene);
        QQuickItem* skin = scene->item();
        QCOMPARE(skin->objectName(), QStringLiteral("ToggleRadioButtonSkin"));
        QObject* label = scene->part("labelDisplay");
        QObject* outline = scene->part("outline");
        QObject* grad = scene->part("grad");
        QVERIFY(label && outline && grad);
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 16);
        // Taken before any property is set, so it shows the plain "up" look that the later picture
        // is compared with.
        const QImage unselectedUp = grab(*scene);

        skin->setEnabled(enabled);
        skin->setProperty("down", down);
        skin->setProperty("over", over);
        skin->setProperty("selected", selected);
        QTEST(skin->state(), "state");

        // A colour built from a plain number ignores the alpha byte and is opaque.
        const QColor orange(0xff9900);
        const auto outlineBorder = outline->property("border").value<QObject*>();
        // The gradient's stops are a QML list property, which C++ reads through this reference
        // instead of through an ordinary value.
        const QQmlListReference stops(grad, "stops");
        QCOMPARE(stops.count(), 2);
        if (selected) {
            QCOMPARE(label->property("color").value<QColor>(), orange);
            QCOMPARE(outlineBorder->property("color").value<QColor>(), orange);
            QCOMPARE(outlineBorder->property("width").toInt(), 3);
            // The gradient's orientation uses the same numbers as Qt::Orientation, so the values
            // can be compared as integers.
            QCOMPARE(grad->property("orientation").toInt(), int(Qt::Vertical));
            QCOMPARE(stops.at(1)->property("color").value<QColor>(), QColor(0xf4f2f5));
            QCOMPARE(stops.at(1)->property("position").toReal(), 0.7);
        } else {
            QVERIFY(label->property("color").value<QColor>() != orange);
            QVERIFY(outlineBorder->property("color").value<QColor>() != orange);
            QCOMPARE(grad->property("orientation").toInt(), int(Qt::Horizontal));
        }

        // The unselected states look alike; a selected one shows orange where the label is.
        const QImage shown = grab(*scene);
        if (selected) {
            QVERIFY(shown != unselectedUp);
            // One pixel of exactly this orange is enough and ends both loops. Blended pixels at
            // antialiased edges do not match.
            bool orangeSeen = false;
            for (int y = 0; y < shown.height() && !orangeSeen; ++y)
                for (int x = 0; x < shown.width() && !orangeSeen; ++x)
                    orangeSeen = shown.pixelColor(x, y) == orange;
            QVERIFY(orangeSeen);
        } else {
            // Every pixel must agree, so a hover, press or disabled effect on an unselected button
            // would fail here.
            QCOMPARE(shown, unselectedUp);
        }
    }

    void titleWindowSkinStates_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("controlBar");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("shadowOpacity");
        QTest::addColumn<double>("shadowDistance");
        // Losing activation weakens the shadow and brings it closer, from 0.32 at distance 11 to
        // 0.22 at 7. Disabling halves the opacity and keeps the strong shadow, whatever the active
        // flag says; the two disabled rows carry different flags for that reason.
        QTest::newRow("normal") << true << true << false << "normal" << 1.0 << 0.32 << 11.0;
        QTest::newRow("inactive") << true << false << false << "inactive" << 1.0 << 0.22 << 7.0;
        QTest::newRow("disabled") << false << false << false << "disabled" << 0.5 << 0.32 << 11.0;
        QTest::newRow("normalWithControlBar")
            << true << true << true << "normalWithControlBar" << 1.0 << 0.32 << 11.0;
        QTest::newRow("inactiveWithControlBar")
            << true << false << true << "inactiveWithControlBar" << 1.0 << 0.22 << 7.0;
        QTest::newRow("disabledWithControlBar")
            << false << true << true << "disabledWithControlBar" << 0.5 << 0.32 << 11.0;
    }
    void titleWindowSkinStates() {
        QFETCH(bool, enabled);
        QFETCH(bool, active);
        QFETCH(bool, controlBar);
        // The skin covers 10 to 210 across and 10 to 150 down in a window of 240 by 180, which
        // leaves a margin on each side where the background can show.
        auto scene = show(R"(
            Item {
                property alias skin: skin
                MyTitleWindowSkin {
                    id: skin
                    x: 10; y: 10; width: 200; height: 140
                    title: "Marker"
                    cornerRadius: 8
                    Rectangle { anchors.fill: parent; color: "white" }
                }
            })",
                          {240, 180});
        QVERIFY(scene);
        auto* skin = qobject_cast<QQuickItem*>(scene->part("skin"));
        scene->item()->setEnabled(enabled);
        skin->setProperty("active", active);
        skin->setProperty("controlBarVisible", controlBar);
        QTEST(skin->state(), "state");
        QTEST(skin->opacity(), "opacity");
        auto* shadow = skin->property("dropShadow").value<QQuickItem*>();
        QTEST(shadow->opacity(), "shadowOpacity");
        QTEST(shadow->property("distance").toReal(), "shadowDistance");
        auto* bar = skin->property("controlBarGroup").value<QQuickItem*>();
        auto* content = skin->property("contentGroup").value<QQuickItem*>();
        QCOMPARE(bar->isVisible(), controlBar);
        // The content has to end exactly where the bar begins, with neither a gap nor an overlap.
        if (controlBar)
            QCOMPARE(content->y() + content->height(), bar->y());
        QCOMPARE(skin->property("titleDisplay").value<QObject*>()->property("text").toString(), "Marker");

        // Without a shadow the window's outermost bottom-left pixel shows what is behind only when
        // the corner is rounded, that is with a control bar.
        skin->setProperty("dropShadowVisible", false);
        skin->setEnabled(true);
        scene->item()->setEnabled(true);
        const QImage shown = grab(*scene);
        // The skin starts at row 10 and is 140 high, so its last row is 10 + 140 - 1 = 149.
        const QColor corner = shown.pixelColor(10, 10 + 140 - 1);
        const QColor topCorner = shown.pixelColor(10, 10);
        // The top corners are rounded in each of these states, so the background shows there with
        // or without a control bar.
        QCOMPARE(topCorner, QColor(Qt::magenta));
        QCOMPARE(corner == QColor(Qt::magenta), controlBar);

        // An inactive window's title bar is shaded from 0xEAEAEA to 0xCECECE.
        if (!active) {
            // Column 110 is the middle of the skin, and row 11 lies one pixel below its top edge.
            // The row "disabled" comes here too: its active flag is false, and since it was
            // enabled again above it now looks like an inactive window.
            QVERIFY2(near(shown.pixelColor(110, 11), QColor(0xeaeaea)),
                     qPrintable(shown.pixelColor(110, 11).name()));
            QVERIFY2(near(shown.pixelColor(110, 43), QColor(0xcecece)),
                     qPrintable(shown.pixelColor(110, 43).name()));
        } else {
            QVERIFY(!near(shown.pixelColor(110, 11), QColor(0xeaeaea)));
        }
    }

    void titleWindowBorderInsetsTheContent_data() {
        QTest::addColumn<bool>("borderVisible");
        QTest::addColumn<double>("inset");
        QTest::newRow("border") << true << 1.0;
        QTest::newRow("no border") << false << 0.0;
    }
    void titleWindowBorderInsetsTheContent() {
        QFETCH(bool, borderVisible);
        // Here the skin is the root itself, so show() gives it the default size of 240 by 120.
        auto scene = show("MyTitleWindowSkin {}");
        QVERIFY(scene);
        scene->root->setProperty("borderVisible", borderVisible);
        auto* content = scene->part("contentGroup");
        auto* background = qobject_cast<QQuickItem*>(scene->part("background"));
        auto* border = qobject_cast<QQuickItem*>(scene->part("border"));
        QTEST(content->property("x").toReal(), "inset");
        QTEST(background->x(), "inset");
        // The inset applies on both sides: with a border the background is 240 - 2 = 238 wide,
        // without one the full 240.
        QCOMPARE(background->width(), 240 - 2 * background->x());
        QCOMPARE(border->isVisible(), borderVisible);
    }

    void actionBarStateFollowsItsGroups_data() {
        QTest::addColumn<bool>("titleContent");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<QString>("state");
        // The state name is put together from the groups that have content: "titleContent" or
        // plain "title" first, then "With" and the names of the filled side groups.
        QTest::newRow("all") << true << true << true << "titleContentWithActionAndNavigation";
        QTest::newRow("content, navigation") << true << false << true << "titleContentWithNavigation";
        QTest::newRow("content, action") << true << true << false << "titleContentWithAction";
        QTest::newRow("content") << true << false << false << "titleContent";
        QTest::newRow("title, both") << false << true << true << "titleWithActionAndNavigation";
        QTest::newRow("title, navigation") << false << false << true << "titleWithNavigation";
        QTest::newRow("title, action") << false << true << false << "titleWithAction";
        QTest::newRow("title") << false << false << false << "title";
    }
    void actionBarStateFollowsItsGroups() {
        QFETCH(bool, titleContent);
        QFETCH(bool, action);
        QFETCH(bool, navigation);
        auto scene = show(R"(ActionBarSkinBackground { title: "Spectrum" })", {480, 56});
        QVERIFY(scene);
        auto addTo = [&](const char* group) {
            // The constructor argument makes the root the owner, so the item is deleted with the
            // scene. The later setParentItem() moves it into the group on screen without changing
            // that owner.
            auto* item = new QQuickItem(scene->item());
            // An item has no size by default; 40 by 40 gives the group something to lay out.
            item->setSize({40, 40});
            item->setParentItem(qobject_cast<QQuickItem*>(scene->part(group)));
        };
        if (titleContent)
            addTo("titleGroup");
        if (action)
            addTo("actionGroup");
        if (navigation)
            addTo("navigationGroup");
        QTEST(scene->item()->state(), "state");
        auto visible = [&](const char* part) {
            return qobject_cast<QQuickItem*>(scene->part(part))->isVisible();
        };
        // Title content takes the place of the title text, so exactly one of the two is visible.
        QCOMPARE(visible("titleGroup"), titleContent);
        QCOMPARE(visible("titleDisplay"), !titleContent);
        QCOMPARE(visible("actionGroup"), action);
        QCOMPARE(visible("navigationGroup"), navigation);
        // The action group sits at the right end, the navigation group at the left.
        if (action) {
            auto* group = qobject_cast<QQuickItem*>(scene->part("actionGroup"));
            // The bar is 480 wide, so the group's right edge must be less than 40 pixels from the
            // end. Mapping to the scene makes the check independent of how deeply the group is
            // nested.
            QVERIFY(group->mapToScene({group->width(), 0}).x() > 440);
        }
        if (navigation) {
            auto* group = qobject_cast<QQuickItem*>(scene->part("navigationGroup"));
            QVERIFY(group->mapToScene({0, 0}).x() < 40);
        }
    }
};

// The skins are shown in windows, so this test needs a GUI application and a platform that can
// display them.
QTEST_MAIN(TstSkins)
#include "tst_skins.moc"
