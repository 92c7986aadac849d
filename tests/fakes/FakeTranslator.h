#pragma once
// A machine translator that only answers whether it covers a language: the languages listed in `targets`.
// Its translations return the text unchanged.

#include "core/services/ITranslator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tallyvane::fakes {

class FakeTranslator : public services::ITranslator {
public:
    bool isAvailable() const override { return true; }
    std::string name() const override { return "Listed"; }
    bool canTranslateInto(const std::string& targetLangCode) const override {
        return std::find(targets.begin(), targets.end(), targetLangCode) != targets.end();
    }
    utility::Awaitable<std::string> translate(std::string text, std::string, std::string) override {
        co_return text;
    }

    std::vector<std::string> targets{"es-MX", "es-ES", "en-US"};
};

}  // namespace tallyvane::fakes
