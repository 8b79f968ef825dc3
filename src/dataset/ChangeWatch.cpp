/*
 * A repeating timer asks the registered data sets to take in outside changes and announces each
 * one that did through the changed signal.
 */
#include "dataset/ChangeWatch.h"

#include "dataset/DataSet.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace dataset {

ChangeWatch::ChangeWatch(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(u"TimerChangeWatch"_s);
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ChangeWatch::check);
    m_timer->start();
}

void ChangeWatch::watch(DataSet *set)
{
    m_sets.emplace_back(set);
}

void ChangeWatch::check()
{
    std::erase_if(m_sets, [](const QPointer<DataSet> &set) { return set.isNull(); });
    // The loop runs over a copy because a slot connected to changed may call watch, which can
    // reallocate m_sets. The null test covers data sets destroyed during the round.
    const auto sets = m_sets;
    for (const QPointer<DataSet> &set : sets) {
        if (!set)
            continue;
        bool changed = false;
        try {
            changed = set->refreshIfChanged();
        } catch (const std::exception &) {
            // the next operation the user starts on the data set reports it
        }
        if (changed)
            emit this->changed(set.data());
    }
}

} // namespace dataset
