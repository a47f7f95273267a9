#pragma once

#include "amf/Value.h"

#include <QJsonValue>
#include <QVariant>

// The plain JSON the node oracles print (see normalize.js), from our side: a decoded value, or a
// QVariant we write.
QJsonValue oracleForm(const amf::Value& value);
QJsonValue oracleForm(const QVariant& value);
// The other way, for writing what an oracle printed.
QVariant variantFromOracle(const QJsonValue& json);
