#pragma once

#include <QString>
#include <cstdint>

class QDebug;

// A point's alert level: one of the few texts the server repeats ("OK", "WARNING", "ALERT", ...),
// kept as a small number into a table of the process's texts, so that a point is plain data (made,
// copied and freed without touching a string). It reads as the text it stands for: it converts to
// `const QString&` and compares with texts, so code written for a QString member keeps working.
//
// The table only grows, and is shared by every thread: texts are added under a lock (at most once per
// text and reply, by the decoder) and read without one. It holds at most `Capacity` texts; a server
// that sends more distinct ones than that gets the rest read as the empty text, which a missing
// alert level also gives: a bound on what a hostile reply can make the client keep.
class AlertLevel {
public:
    static constexpr std::uint32_t Capacity = 4096;

    // The empty text.
    AlertLevel() = default;
    explicit AlertLevel(const QString& text) : m_id(idOf(text)) {}
    AlertLevel& operator=(const QString& text) {
        m_id = idOf(text);
        return *this;
    }

    const QString& text() const { return textOf(m_id); }
    operator const QString&() const { return text(); }
    // A few of QString's readers, for code that reads the level as the text.
    const QChar* constData() const { return text().constData(); }
    qsizetype size() const { return text().size(); }
    bool isEmpty() const { return m_id == 0; }

    // The level's place in the table: equal numbers, equal texts.
    std::uint32_t id() const { return m_id; }

    friend bool operator==(AlertLevel a, AlertLevel b) { return a.m_id == b.m_id; }
    friend bool operator!=(AlertLevel a, AlertLevel b) { return a.m_id != b.m_id; }
    friend bool operator==(AlertLevel a, const QString& b) { return a.text() == b; }
    friend bool operator!=(AlertLevel a, const QString& b) { return a.text() != b; }
    friend bool operator==(const QString& a, AlertLevel b) { return a == b.text(); }
    friend bool operator!=(const QString& a, AlertLevel b) { return a != b.text(); }
    friend bool operator==(AlertLevel a, QLatin1StringView b) { return a.text() == b; }
    friend bool operator!=(AlertLevel a, QLatin1StringView b) { return a.text() != b; }

    // The table's number for `text`, adding it when it is new (and there is room).
    static std::uint32_t idOf(const QString& text);
    static const QString& textOf(std::uint32_t id);
    // How many texts the table holds, the empty one included.
    static std::uint32_t tableSize();

private:
    std::uint32_t m_id = 0;
};

QDebug operator<<(QDebug debug, AlertLevel level);
