/*
 * Renders a decoded store reply as one line of text, entry by entry.
 */
#include "core/update/AppStoreResponse.h"

namespace tallyvane::update {

std::string toString(const AppStoreResult& result) {
    return "AppStoreResult(version=" + result.version + ")";
}

std::string toString(const AppStoreResponse& response) {
    std::string text = "AppStoreResponse(resultCount=" + std::to_string(response.resultCount) + ", results=[";
    for (std::size_t i = 0; i < response.results.size(); ++i) {
        // The separator precedes each entry but the first, so an empty list gives results=[].
        if (i) text += ", ";
        text += toString(response.results[i]);
    }
    return text + "])";
}

}  // namespace tallyvane::update
