/*
 * Turns a resource into text or a path by choosing its item for the current language and then
 * reading or resolving that item's file. Text passes through two caches, decoded entries first and
 * whole files behind them, so a new language needs no flush: it selects other items, which have
 * their own keys. Locale, texts and files each have their own mutex, and no two are held together.
 */
#include "core/resources/Resources.h"

#include "core/resources/Locale.h"
#include "core/resources/Placeholders.h"
#include "core/resources/ResourceReader.h"
#include "core/resources/ResourceRoot.h"

#include <memory>
#include <utility>

namespace tallyvane::resources {

Resources::Resources(std::filesystem::path root, std::string_view locale)
    : m_root(std::move(root)), m_locale(locale), m_language(languageOfLocale(locale)) {}

Resources& Resources::current() {
    // Built once, on the first call; later changes to the environment have no effect on it.
    static Resources instance(locateResourceRoot(), preferredLocaleFromEnvironment());
    return instance;
}

void Resources::setLocale(std::string_view locale) {
    // Worked out before locking, so that the lock covers just the two assignments and the pair
    // changes together.
    std::string language = languageOfLocale(locale);
    std::lock_guard lock(m_mutex);
    m_locale = locale;
    m_language = std::move(language);
}

std::string Resources::locale() const {
    std::lock_guard lock(m_mutex);
    return m_locale;
}

std::string Resources::language() const {
    std::lock_guard lock(m_mutex);
    return m_language;
}

std::string Resources::getString(const StringResource& resource) const {
    const ResourceItem& item = chooseItem(resource.id, resource.items, language());
    return readString(item, resource.key);
}

std::string Resources::readString(const ResourceItem& item, std::string_view key) const {
    // The NUL separators keep the numbers apart: offset 1 with size 23 and offset 12 with size 3
    // would otherwise both give "123".
    std::string cacheKey = std::string(item.path) + '\0' + std::to_string(item.offset) + '\0' +
                           std::to_string(item.size) + '\0' + std::string(key);
    {
        std::lock_guard lock(m_textsMutex);
        if (auto found = m_texts.find(cacheKey); found != m_texts.end()) return found->second;
    }
    // Runs without the texts lock, so two threads may decode the same entry; emplace then keeps
    // the first copy. An exception here leaves nothing cached, and the next lookup tries again.
    std::string text = stringEntryText(*fileOf(item), item, key);
    std::lock_guard lock(m_textsMutex);
    m_texts.emplace(std::move(cacheKey), text);
    return text;
}

std::shared_ptr<const std::string> Resources::fileOf(const ResourceItem& item) const {
    const std::string path(item.path);
    {
        std::lock_guard lock(m_filesMutex);
        if (auto found = m_files.find(path); found != m_files.end()) return found->second;
    }
    auto bytes = std::make_shared<const std::string>(readItemFile(m_root, item));
    std::lock_guard lock(m_filesMutex);
    // If another thread stored the file meanwhile, emplace returns that entry and this copy is
    // dropped.
    return m_files.emplace(path, std::move(bytes)).first->second;
}

std::string Resources::getString(const StringResource& resource,
                                 std::span<const std::string> arguments) const {
    return fillPlaceholders(getString(resource), arguments, resource.id);
}

std::filesystem::path Resources::getDrawablePath(const DrawableResource& resource) const {
    return resolveItemFile(m_root, chooseItem(resource.id, resource.items, language()));
}

}  // namespace tallyvane::resources
