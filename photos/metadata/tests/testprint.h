#pragma once
// Readable failure messages for Qt texts (a QString's printer comes with the test support).

#include <QByteArray>

#include <ostream>

#include "tests/support/testsupport.h"

inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
