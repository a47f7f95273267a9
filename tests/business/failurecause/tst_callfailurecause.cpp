// The sentences a failed call becomes for the user (the sign-in test sees most of them through the
// form; these are the ones a loopback server cannot bring about quickly).
#include "business/CallFailureCause.h"

#include <QTest>

using Kind = remoting::FailureReason::Kind;
// QTest keeps column values through the meta-type system, so Kind is declared to it before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Kind)

class TstCallFailureCause : public QObject {
    Q_OBJECT

private slots:
    // What the number means depends on the kind: milliseconds for the timeouts, bytes for the size
    // limits, the status code for HttpStatus. The qint64 casts are needed because QTest checks the
    // type of a value against its column, and a plain 0 would be an int.
    void sentences_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("whole answer too slow")
            << Kind::RequestTimeout << qint64(120000) << QString() << "No answer within 120 s.";
        // 2500 ms has to read as 3 s, so a sentence that cut off the fraction would fail here.
        QTest::newRow("silence") << Kind::IdleTimeout << qint64(2500) << QString()
                                 << "The server sent nothing for 3 s.";
        QTest::newRow("bomb") << Kind::DecompressedTooLarge << qint64(64) * 1024 * 1024 << QString()
                              << "The decompressed reply is larger than the limit of 64 MiB.";
        // The limit above divides evenly into 64 MiB; 1000 bytes does not, and is expected in
        // bytes, not as 0 MiB.
        QTest::newRow("odd limit") << Kind::TooLarge << qint64(1000) << QString()
                                   << "The reply is larger than the limit of 1000 bytes.";
        QTest::newRow("bad compressed data")
            << Kind::Decompression << qint64(0) << "incorrect header check"
            << "The compressed reply cannot be decompressed: incorrect header check.";
        QTest::newRow("no content type") << Kind::ContentType << qint64(0) << QString()
                                         << "The server answered without saying what it sent, not with AMF.";
        QTest::newRow("other content type") << Kind::ContentType << qint64(0) << "image/png"
                                            << "The server answered with \u201cimage/png\u201d, not AMF.";
        QTest::newRow("status without a phrase")
            << Kind::HttpStatus << qint64(503) << QString() << "The server answered HTTP 503.";
        // Kind::None means the client has no reason of its own, and the sentence is then empty.
        QTest::newRow("a server fault") << Kind::None << qint64(0) << QString() << QString();
    }
    void sentences() {
        QFETCH(Kind, kind);
        QFETCH(qint64, number);
        QFETCH(QString, detail);
        QFETCH(QString, sentence);
        QCOMPARE(CallFailureCause::of({kind, number, detail}), sentence);
    }

    void signInCause_data() {
        QTest::addColumn<bool>("hasFault");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("string");
        // The client's own reason for the failure, if any.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("line");
        QTest::newRow("refused without a fault")
            << false << QString() << QString() << Kind::None << qint64(0) << QString();
        // The line is empty although the fault has a code and a string: this code is treated apart
        // from the server faults below.
        QTest::newRow("wrong user or password") << true << "Client.Authentication"
                                                << "Invalid login." << Kind::None << qint64(0) << QString();
        // The client's reason takes precedence: neither the code nor the string of the fault
        // appears in the line.
        QTest::newRow("the client's own")
            << true << "Channel.Call.Failed"
            << "Channel call failed" << Kind::RequestTimeout << qint64(120000) << "No answer within 120 s.";
        QTest::newRow("a server fault") << true << "Server.Processing"
                                        << "java.lang.NullPointerException : null" << Kind::None << qint64(0)
                                        << "The server answered with the fault Server.Processing: "
                                           "java.lang.NullPointerException : null";
        // Without a string the sentence ends after the code, with a full stop in place of the
        // colon.
        QTest::newRow("a server fault without a string")
            << true << "Server.Busy" << QString() << Kind::None << qint64(0)
            << "The server answered with the fault Server.Busy.";
    }
    void signInCause() {
        QFETCH(bool, hasFault);
        QFETCH(QString, code);
        QFETCH(QString, string);
        QFETCH(Kind, kind);
        QFETCH(qint64, number);
        QFETCH(QString, line);
        std::optional<remoting::Fault> fault;
        // Without a fault the optional stays empty, and the row's code, string, kind and number go
        // unused.
        if (hasFault) {
            // The word "detail" is in no expected line, so a sentence that let the fault's detail
            // through would fail.
            fault = remoting::Fault(code, string, QStringLiteral("detail"));
            fault->setReason({kind, number, QString()});
        }
        QCOMPARE(CallFailureCause::forSignIn(fault), line);
    }
};

QTEST_GUILESS_MAIN(TstCallFailureCause)
#include "tst_callfailurecause.moc"
