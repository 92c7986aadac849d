#include "ui/bridge/GuiExecutor.h"

#include "core/utility/LoopExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tallyvane::ui {

utility::Executor guiExecutor() {
    // Never destroyed: its strands may be referenced by handlers Qt discards at shutdown.
    static auto* context = new utility::LoopContext([](std::function<void()> handler) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(handler), Qt::QueuedConnection);
    });
    return context->get_executor();
}

}  // namespace tallyvane::ui
