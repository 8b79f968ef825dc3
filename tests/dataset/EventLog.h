#pragma once

#include "dataset/DataSet.h"

#include <QStringList>

// Records the events of a data set in order, with short names ("bPost" = before post,
// "aScroll" = after scroll, "calc" = calculate fields). The calculate handler also fills the
// calculated field "Upper" (if the data set has one) from "Name".
class EventLog {
public:
    void attach(dataset::DataSet &dataSet)
    {
        auto &h = dataSet.handlers;
        h.beforeOpen = record("bOpen");
        h.afterOpen = record("aOpen");
        h.beforeClose = record("bClose");
        h.afterClose = record("aClose");
        h.beforeInsert = record("bIns");
        h.afterInsert = record("aIns");
        h.beforeEdit = record("bEdit");
        h.afterEdit = record("aEdit");
        h.beforePost = record("bPost");
        h.afterPost = record("aPost");
        h.beforeCancel = record("bCancel");
        h.afterCancel = record("aCancel");
        h.beforeDelete = record("bDel");
        h.afterDelete = record("aDel");
        h.beforeScroll = record("bScroll");
        h.afterScroll = record("aScroll");
        h.calcFields = [this](dataset::DataSet &ds) {
            m_events << QStringLiteral("calc");
            if (dataset::Field *upper = ds.findField(QStringLiteral("Upper")))
                upper->setValue(ds.fieldByName(QStringLiteral("Name")).asString().toUpper());
        };
    }

    // The events since the last take(), blank-separated.
    QString take()
    {
        const QString text = m_events.join(u' ');
        m_events.clear();
        return text;
    }

private:
    dataset::DataSetHandler record(const char *name)
    {
        return [this, name](dataset::DataSet &) { m_events << QString::fromLatin1(name); };
    }

    QStringList m_events;
};
