#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// What the chart does with a line's new trace before it can draw it (points to positions, path and
// ink), done ahead on the thread that reads the fetch reply. Made on the interface thread when the
// fetch goes out, with everything the chart would use then (scales, plot size, device mapping);
// the chart draws from it only while all of that is still so, else it maps the trace itself.
class TraceWork {
public:
    virtual ~TraceWork() = default;
    // On the reader's thread: the work for `trace`, the line's next trace (never changed after).
    virtual void run(const SharedPointList& trace) = 0;
    // On the interface thread, before `trace` becomes the line's trace: hands the result to the
    // chart. Not called when the line's trace is made another way.
    virtual void deliver() = 0;
};

// The chart that draws a model's lines, asked for the work of each fetch. One at a time; gone with
// its owner.
class TracePreparation {
public:
    using Prepare = std::function<std::shared_ptr<TraceWork>(int line)>;
    void set(QObject* owner, Prepare prepare) {
        m_owner = owner;
        m_prepare = std::move(prepare);
    }
    void clear(const QObject* owner) {
        if (m_owner == owner) {
            m_owner = nullptr;
            m_prepare = nullptr;
        }
    }
    // Null when no chart draws the line or it cannot be done ahead.
    std::shared_ptr<TraceWork> prepare(int line) const {
        return m_owner && m_prepare ? m_prepare(line) : nullptr;
    }

private:
    QPointer<QObject> m_owner;
    Prepare m_prepare;
};
