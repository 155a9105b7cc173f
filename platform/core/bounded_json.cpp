/*
 * One pass over the raw characters measures the nesting without recursion, and the parser runs
 * only on text within the bound.
 */
#include "platform/core/bounded_json.hpp"

namespace eng {

int jsonNestingDepth(std::string_view text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With stopAt 3, the text "[[[[" returns 3 at its third bracket and the rest is not
            // read.
            if (++depth > deepest && (deepest = depth) >= stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json parseBoundedJson(std::string_view text, std::string& problem, int maxDepth) {
    // One level past the bound is enough to tell 64 levels, which pass, from 65, which do not.
    if (jsonNestingDepth(text, maxDepth + 1) > maxDepth) {
        problem = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    problem = doc.is_discarded() ? "not JSON" : "";
    return doc;
}

} // namespace eng
