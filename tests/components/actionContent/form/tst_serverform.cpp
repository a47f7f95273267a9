// The sign-in form's small rules that need no server: what the port field takes, where the form
// scrolls to when a field gets the focus.
#include "business/ServerAddress.h"
#include "components/actionContent/PortValidator.h"
#include "components/actionContent/ServerSettingCompV.h"

#include <QTest>

// Checks two pieces of form logic as plain calls, with no form on screen. Each _data slot fills a
// table, and the slot of the same name runs once per row. The port table holds the validator and
// ServerAddress::isPort to one shared set of texts, so typing and the final check cannot drift
// apart.
class TstServerForm : public QObject {
    Q_OBJECT

private slots:
    void portField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("isPort");
        // The enum values are copied into ints because a streamed value must have exactly its
        // column's type.
        const int ok = QValidator::Acceptable, later = QValidator::Intermediate, no = QValidator::Invalid;
        QTest::newRow("empty") << "" << ok << true;
        QTest::newRow("blanks only") << "   " << ok << true;
        QTest::newRow("8080") << "8080" << ok << true;
        QTest::newRow("lowest") << "1" << ok << true;
        QTest::newRow("highest") << "65535" << ok << true;
        QTest::newRow("blanks around") << " 443 " << ok << true;
        QTest::newRow("leading zero") << "080" << ok << true;
        QTest::newRow("one above the highest") << "65536" << no << false;
        QTest::newRow("99999") << "99999" << no << false;
        QTest::newRow("six digits") << "100000" << no << false;
        QTest::newRow("letters") << "80a" << no << false;
        QTest::newRow("sign") << "-1" << no << false;
        QTest::newRow("blank inside") << "80 80" << no << false;
        QTest::newRow("other script digits") << "\u0668\u0660" << no << false;
        // May still become a port ("0" then "8"), but is none yet.
        QTest::newRow("zero") << "0" << later << false;
    }
    void portField() {
        QFETCH(QString, text);
        QFETCH(int, state);
        PortValidator validator;
        // validate takes both arguments by non-const reference and may change them, so it gets a
        // copy and isPort still sees the original text.
        int pos = int(text.size());
        QString input = text;
        QCOMPARE(int(validator.validate(input, pos)), state);
        QTEST(ServerAddress::isPort(text), "isPort");
    }

    void scrollKeepsAFieldInSight_data() {
        // The field's top and bottom are in content coordinates. Scrolling up gives top - 24, so
        // 100 becomes 76; scrolling down gives bottom + 24 - 400, so 552 becomes 176. Results are
        // clamped to 0..600: 10 - 24 = -14 becomes 0, and 990 + 24 - 400 = 614 becomes 600.
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<qreal>("expected");
        // A view 400 high over content 1000 high, margin 24.
        QTest::newRow("in sight: stays") << 0.0 << 200.0 << 252.0 << 0.0;
        QTest::newRow("in sight near the top edge: stays") << 0.0 << 28.0 << 80.0 << 0.0;
        QTest::newRow("scrolled, in sight: stays") << 300.0 << 400.0 << 452.0 << 300.0;
        QTest::newRow("above: up to it") << 300.0 << 100.0 << 152.0 << 76.0;
        QTest::newRow("below: down to it") << 0.0 << 500.0 << 552.0 << 176.0;
        QTest::newRow("under the top margin: to the top") << 0.0 << 10.0 << 62.0 << 0.0;
        QTest::newRow("near the end: no further than the end") << 0.0 << 950.0 << 990.0 << 600.0;
        QTest::newRow("taller than the view: its top shows") << 0.0 << 500.0 << 1000.0 << 476.0;
    }
    void scrollKeepsAFieldInSight() {
        QFETCH(qreal, contentY);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QTEST(ServerSettingCompV::contentYShowing(contentY, 400, 1000, top, bottom, 24), "expected");
    }
};

QTEST_MAIN(TstServerForm)
#include "tst_serverform.moc"
