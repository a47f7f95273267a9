// Both looks' palettes, measured: every text role against each background it is drawn on (WCAG AA),
// the daylight look's traces, reference and markers against the plot (3:1) and apart from each other
// after a simulation of protanopia and deuteranopia (CIEDE2000 >= 20). The classic look keeps its
// trace colours and opacities; their figures are printed, line B's checked against what it is known
// to measure. The metrics themselves are checked against published values first.
#include "ColourMetrics.h"
#include "ThemePalette.h"
#include "skins/Theme.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using CM = ColourMetrics;

class TstThemePalette : public QObject {
    Q_OBJECT

private slots:
    void contrastOfKnownPairs_data();
    void contrastOfKnownPairs();
    void deltaE2000OfPublishedPairs_data();
    void deltaE2000OfPublishedPairs();
    void simulationOfKnownColours();
    void textMeetsAA_data();
    void textMeetsAA();
    void daylightGraphicsAgainstThePlot();
    void daylightGraphicsStayApart();
    void classicTracesAsDrawn();
    void choiceIsRemembered();
    void everyRoleInEveryLook();
    void screensTakeTheirColoursFromThePalette();
};

void TstThemePalette::contrastOfKnownPairs_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same") << QColor("#777777") << QColor("#777777") << 1.0;
    // Figures of the WebAIM contrast checker.
    QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
    QTest::newRow("blue on white") << QColor("#0000ff") << QColor(Qt::white) << 8.59;
}

void TstThemePalette::contrastOfKnownPairs() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(CM::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(CM::contrastRatio(a, b))));
    QVERIFY(std::abs(CM::contrastRatio(b, a) - ratio) < 0.01);
}

void TstThemePalette::deltaE2000OfPublishedPairs_data() {
    QTest::addColumn<double>("L1");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("L2");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("b2");
    QTest::addColumn<double>("dE");
    // Sharma, Wu and Dalal (2005), table 1: pairs 1, 7, 13, 17, 25 and 34.
    QTest::newRow("1") << 50.0 << 2.6772 << -79.7751 << 50.0 << 0.0 << -82.7485 << 2.0425;
    QTest::newRow("7") << 50.0 << 0.0 << 0.0 << 50.0 << -1.0 << 2.0 << 2.3669;
    QTest::newRow("13") << 50.0 << 2.4900 << -0.0010 << 50.0 << -2.4900 << 0.0011 << 7.2195;
    QTest::newRow("17") << 50.0 << 2.5 << 0.0 << 73.0 << 25.0 << -18.0 << 27.1492;
    QTest::newRow("25") << 60.2574 << -34.0099 << 36.2677 << 60.4626 << -34.1751 << 39.4387 << 1.2644;
    QTest::newRow("34") << 22.7233 << 20.0904 << -46.6940 << 23.0331 << 14.9730 << -42.5619 << 2.0373;
}

void TstThemePalette::deltaE2000OfPublishedPairs() {
    QFETCH(double, L1);
    QFETCH(double, a1);
    QFETCH(double, b1);
    QFETCH(double, L2);
    QFETCH(double, a2);
    QFETCH(double, b2);
    QFETCH(double, dE);
    const double got = CM::deltaE2000(CM::Lab{L1, a1, b1}, CM::Lab{L2, a2, b2});
    QVERIFY2(std::abs(got - dE) < 1e-4, qPrintable(QString::number(got, 'f', 5)));
    QVERIFY(std::abs(CM::deltaE2000(CM::Lab{L2, a2, b2}, CM::Lab{L1, a1, b1}) - dE) < 1e-4);
}

// Greys are left alone; pure red loses to both; the two deficiencies tell red and green apart no more.
void TstThemePalette::simulationOfKnownColours() {
    for (auto d : {CM::Deficiency::Protanopia, CM::Deficiency::Deuteranopia}) {
        for (const QColor grey : {QColor(Qt::white), QColor(Qt::black), QColor("#808080")}) {
            const QColor s = CM::simulate(grey, d);
            QVERIFY(std::abs(s.red() - grey.red()) <= 1 && std::abs(s.green() - grey.green()) <= 1 &&
                    std::abs(s.blue() - grey.blue()) <= 1);
        }
        const double normal = CM::deltaE2000(QColor("#d62728"), QColor("#2ca02c"));
        const double simulated =
            CM::deltaE2000(CM::simulate(QColor("#d62728"), d), CM::simulate(QColor("#2ca02c"), d));
        QVERIFY2(normal > 60 && simulated < normal / 2,
                 qPrintable(QString("%1 -> %2").arg(normal).arg(simulated)));
    }
    // Machado's protanopia matrix on pure red, first row: 0.152286 in linear light.
    const QColor red = CM::simulate(QColor(255, 0, 0), CM::Deficiency::Protanopia);
    QCOMPARE(red.red(), qRound(255 * (1.055 * std::pow(0.152286, 1 / 2.4) - 0.055)));
}

void TstThemePalette::textMeetsAA_data() {
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("required");
    for (const ThemePalette* p : ThemePalette::all())
        for (const auto& c : p->checks)
            if (c.kind != ThemePalette::Kind::Graphic)
                QTest::addRow("%s %s on %s", qPrintable(p->id), qPrintable(c.foreground),
                              qPrintable(c.background))
                    << p->id << c.foreground << c.background << ThemePalette::required(c.kind);
}

void TstThemePalette::textMeetsAA() {
    QFETCH(QString, palette);
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    QFETCH(double, required);
    const ThemePalette& p = ThemePalette::byId(palette);
    QVERIFY2(p.roles.contains(foreground) && p.roles.contains(background), "a role the palette lacks");
    const double ratio = p.contrast({foreground, background, ThemePalette::Kind::Text});
    qInfo("%s: %s on %s %.2f:1", qPrintable(palette), qPrintable(foreground), qPrintable(background), ratio);
    QVERIFY2(ratio >= required, qPrintable(QString("%1:1 < %2:1").arg(ratio, 0, 'f', 2).arg(required)));
}

void TstThemePalette::daylightGraphicsAgainstThePlot() {
    const ThemePalette& p = ThemePalette::daylight();
    int graphics = 0;
    for (const auto& c : p.checks)
        if (c.kind == ThemePalette::Kind::Graphic) {
            ++graphics;
            const double ratio = p.contrast(c);
            qInfo("daylight: %s on %s %.2f:1", qPrintable(c.foreground), qPrintable(c.background), ratio);
            QVERIFY2(ratio >= 3.0, qPrintable(c.foreground));
        }
    // The traces, the reference, the markers and the limits' outline.
    QCOMPARE(graphics, 6);
}

void TstThemePalette::daylightGraphicsStayApart() {
    const ThemePalette& p = ThemePalette::daylight();
    QCOMPARE(p.apart.size(), 4);
    // The markers share one colour: their letters tell A from B.
    QCOMPARE(p.colour("markerB"), p.colour("markerA"));
    for (qsizetype i = 0; i < p.apart.size(); ++i)
        for (qsizetype j = i + 1; j < p.apart.size(); ++j) {
            const QColor a = p.shown(p.apart[i], "plot");
            const QColor b = p.shown(p.apart[j], "plot");
            const double normal = CM::deltaE2000(a, b);
            const double prot = CM::deltaE2000(CM::simulate(a, CM::Deficiency::Protanopia),
                                               CM::simulate(b, CM::Deficiency::Protanopia));
            const double deut = CM::deltaE2000(CM::simulate(a, CM::Deficiency::Deuteranopia),
                                               CM::simulate(b, CM::Deficiency::Deuteranopia));
            qInfo("daylight: %s - %s: dE00 %.1f, protanopia %.1f, deuteranopia %.1f", qPrintable(p.apart[i]),
                  qPrintable(p.apart[j]), normal, prot, deut);
            QVERIFY(normal >= ThemePalette::MIN_APART);
            QVERIFY(prot >= ThemePalette::MIN_APART);
            QVERIFY(deut >= ThemePalette::MIN_APART);
        }
}

// The standard traces keep their colours and opacities; line B, teal at 0.64 on white, is known to
// measure about 2.3:1.
void TstThemePalette::classicTracesAsDrawn() {
    const ThemePalette& p = ThemePalette::classic();
    QCOMPARE(p.colour("lineA"), QColor("#0000ff"));
    QCOMPARE(p.colour("lineB"), QColor("#009592"));
    QCOMPARE(p.opacity("lineB"), 0.64);
    for (const auto& c : p.reported)
        qInfo("classic: %s on %s %.2f:1", qPrintable(c.foreground), qPrintable(c.background), p.contrast(c));
    const double lineB = p.contrast({"lineB", "plot", ThemePalette::Kind::Graphic});
    QVERIFY2(lineB > 2.2 && lineB < 2.4, qPrintable(QString::number(lineB)));
    QVERIFY(p.apart.isEmpty());
    // The selected toggle's label keeps the standard orange (its skin marks the selection so).
    QCOMPARE(p.colour("toggleSelectedText"), QColor(0xff9900));
    const double toggle = p.contrast({"toggleSelectedText", "toggleBg", ThemePalette::Kind::Text});
    QVERIFY2(toggle > 1.9 && toggle < 2.1, qPrintable(QString::number(toggle)));
    // Told, not promised: every other text role of the look is among the checks.
    for (const auto& c : p.reported)
        QVERIFY(c.kind == ThemePalette::Kind::Graphic || c.foreground == QLatin1String("toggleSelectedText"));
}

void TstThemePalette::choiceIsRemembered() {
    QTemporaryDir dir;
    storage::LocalStore::instance().setFileName(dir.filePath("settings.ini"));
    Theme* theme = Theme::instance();
    theme->load();
    QCOMPARE(theme->name(), QStringLiteral("classic"));
    QCOMPARE(theme->textSize(), 100);
    QSignalSpy looks(theme, &Theme::themeChanged);
    theme->setName(QStringLiteral("daylight"));
    theme->setName(QStringLiteral("neon")); // not offered: nothing changes
    theme->setTextSize(150);
    theme->setTextSize(130);
    QCOMPARE(looks.count(), 1);
    QCOMPARE(theme->colours().value("text").value<QColor>(), QColor("#000000"));
    QCOMPARE(theme->px(14), 21);
    // A restart finds them; stored values it does not offer leave the defaults.
    theme->setName(QStringLiteral("classic"));
    theme->setName(QStringLiteral("daylight"));
    theme->load();
    QCOMPARE(theme->name(), QStringLiteral("daylight"));
    QCOMPARE(theme->textSize(), 150);
    storage::LocalStore::instance().setValue(Constants::THEME, QStringLiteral("neon"));
    storage::LocalStore::instance().setValue(Constants::TEXT_SIZE, 175);
    theme->load();
    QCOMPARE(theme->name(), QStringLiteral("classic"));
    QCOMPARE(theme->textSize(), 100);
}

// A colour the screens bind by name (`Theme.statusText`) that one look lacks would draw as
// transparent black there.
void TstThemePalette::everyRoleInEveryLook() {
    const QMetaObject& meta = Theme::staticMetaObject;
    int colours = 0;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.metaType() != QMetaType::fromType<QColor>())
            continue;
        ++colours;
        for (const ThemePalette* p : ThemePalette::all())
            QVERIFY2(p->roles.contains(property.name()) && p->colour(property.name()).isValid(),
                     qPrintable(p->id + ": " + property.name()));
    }
    QVERIFY(colours > 40);
}

// Every colour the screens draw comes from the look's palette: one written into a QML file keeps its
// shade in every look. Shading (black or white with an alpha, over whatever lies below) and a line
// that says it is the same in every look are the exceptions.
void TstThemePalette::screensTakeTheirColoursFromThePalette() {
    static const QRegularExpression literal(
        QStringLiteral("(?:[cC]olou?r\\s*:\\s*|Qt\\.(?:tint|lighter|darker|rgba)\\(\\s*)\"([^\"]*)\"|"
                       "[cC]olou?r\\s*:\\s*(0x[0-9a-fA-F]+)"));
    static const QRegularExpression shade(QStringLiteral("^#[0-9a-fA-F]{2}(000000|ffffff)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    int files = 0;
    QDirIterator it(QStringLiteral(AMBRELIX_QML_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        ++files;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            if (line.contains(QLatin1String("every look")))
                continue;
            for (auto m = literal.globalMatch(line); m.hasNext();) {
                const auto match = m.next();
                const QString text = match.captured(1);
                if (!match.captured(2).isEmpty() ||
                    (QColor::isValidColorName(text) && text != QLatin1String("transparent") &&
                     !shade.match(text).hasMatch()))
                    found << QStringLiteral("%1:%2: %3").arg(it.fileName()).arg(number).arg(line.trimmed());
            }
        }
    }
    QVERIFY(files > 50);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstThemePalette)
#include "tst_themepalette.moc"
