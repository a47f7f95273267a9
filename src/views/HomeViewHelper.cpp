#include "views/HomeViewHelper.h"

QPointer<HomeViewHelper> HomeViewHelper::s_current;

HomeViewHelper::HomeViewHelper(QQuickItem* parent) : QQuickItem(parent) {
    s_current = this;
}

HomeViewHelper::~HomeViewHelper() {
    if (s_current == this)
        s_current = nullptr;
}

HomeViewHelper* HomeViewHelper::current() {
    return s_current;
}
