#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::ordered_json;

// Conversions between the JSON library's UTF-8 strings and Qt's.
inline QString qstr(const std::string& s) { return QString::fromStdString(s); }
inline std::string sstr(const QString& s) { return s.toStdString(); }
