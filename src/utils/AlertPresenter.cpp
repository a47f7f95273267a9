/*
 * Keeps one process-wide presenter pointer, null until set, and never deletes it.
 */
#include "utils/AlertPresenter.h"

namespace {
AlertPresenter* s_current = nullptr;
}

AlertPresenter* AlertPresenter::current() {
    return s_current;
}

void AlertPresenter::setCurrent(AlertPresenter* presenter) {
    s_current = presenter;
}
