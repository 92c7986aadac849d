#pragma once
// A QML singleton whose one object the app makes and owns (the shell, AppShell): the object is handed over
// before the engine is made, and every engine made after that reads it; the engine never owns it. A process
// that shows the app's QML without a shell (a test) hands over its own. GUI thread.

#include <QJSEngine>
#include <QPointer>
#include <QtDebug>

namespace tallyvane::ui {

// The object handed over for the singleton type T.
template <class T>
QPointer<T>& handedOver() {
    static QPointer<T> object;
    return object;
}

// For T's `static T* create(QQmlEngine*, QJSEngine*)`: the object handed over; null, with a warning, when
// none was (QML then reads undefined).
template <class T>
T* handedOverTo(QJSEngine* engine, const char* name) {
    T* object = handedOver<T>().data();
    if (!object) {
        qWarning("The QML singleton %s was read before its object was handed over", name);
        return nullptr;
    }
    (void)engine;
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

}  // namespace tallyvane::ui
