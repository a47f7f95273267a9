/*
 * Counts up through a plain static without a lock, so calls belong on one thread.
 */
#include "utils/UidGenerator.h"

#include <stdexcept>

namespace {
quint32 s_counter = 0;
}

UidGenerator::UidGenerator() {
    throw std::logic_error("Utility class -- do not instantiate.");
}

QString UidGenerator::getUid() {
    return QString::number(s_counter++);
}
