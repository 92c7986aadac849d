/*
 * Logs each lifecycle hook under the concrete class's name, which is demangled once and then
 * cached, and ends the view model through clear(), which is what calls onDestroy() here.
 */
#include "core/views/ViewModelWithLifecycle.h"

#include "core/utility/Log.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

namespace tallyvane::views {

namespace {

// Cuts a demangled name to its last component, ignoring "::" inside template arguments and "(anonymous
// namespace)".
std::string lastComponent(const std::string& name) {
    // For "a::Box<b::Item>" the inner "::" lies at depth 1 and is skipped, so start ends at
    // "Box<b::Item>" and the angle cut below leaves "Box".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    std::string last = name.substr(start);
    if (auto angle = last.find('<'); angle != std::string::npos) last.resize(angle);
    return last;
}

}  // namespace

std::optional<std::string> simpleClassName(const char* mangledName) {
    std::string name = lastComponent(boost::core::demangle(mangledName));
    // Unnamed classes demangle as "{unnamed type#1}" or "<unnamed struct>".
    if (name.empty() || name.front() == '{' || name.front() == '<') return std::nullopt;
    return name;
}

// m_main is declared before m_scope, so it copies the executor before the scope's initializer
// moves it away; swapping the members would break that.
ViewModelWithLifecycle::ViewModelWithLifecycle(utility::MainExecutor main)
    : m_main(main), m_scope(utility::getNewCoroutineScope(std::move(main), "viewModelScope")) {}

// Runs no hook: the concrete part is already gone here, so the owner has to call clear()
// beforehand.
ViewModelWithLifecycle::~ViewModelWithLifecycle() = default;

const std::optional<std::string>& ViewModelWithLifecycle::logTag() const {
    // The outer optional means "not worked out yet", the inner one "the class has no name", so a
    // missing name is cached too.
    if (!m_logTag) m_logTag = simpleClassName(typeid(*this).name());
    return *m_logTag;
}

void ViewModelWithLifecycle::logHook(const char* suffix) const {
    utility::Log::i(logTag().value_or("null") + suffix);
}

void ViewModelWithLifecycle::onCreate() {
    logHook(": onCreate");
}
void ViewModelWithLifecycle::onDestroy() {
    logHook(": onDestroy");
}
void ViewModelWithLifecycle::onPause() {
    logHook(": onPause");
}
void ViewModelWithLifecycle::onResume() {
    logHook(": onResume");
}

void ViewModelWithLifecycle::clear() {
    if (m_cleared) return;
    // Set first, so a clear() made from within onDestroy() returns at once.
    m_cleared = true;
    m_scope.cancel();
    onDestroy();
}

}  // namespace tallyvane::views
