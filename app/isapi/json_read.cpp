#include "app/isapi/json_read.h"

#include "app/errors.h"

#include <QDateTime>

const Json& searchRoot(const Json& answer, const char* key)
{
    const Json& root = jsonMember(answer, key);
    if (!root.is_object())
        throw DeviceException(QStringLiteral("The device sent an answer that could not be read."));
    return root;
}

std::vector<const Json*> searchEntries(const Json& root, const char* listKey)
{
    std::vector<const Json*> entries;
    const Json& list = jsonMember(root, listKey);
    if (!list.is_array())
        return entries;
    entries.reserve(list.size());
    for (const Json& entry : list) {
        if (entry.is_object())
            entries.push_back(&entry);
    }
    return entries;
}

QString newSearchId()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}
