#pragma once

#include <QString>

#include <exception>

// The one mapping from any failure to the text the operator reads. `host` is the address of the
// terminal concerned. Never throws.
QString describeError(const std::exception_ptr& error, const QString& host);
QString describeError(const std::exception& error, const QString& host);
