// Matching operations: identification, matching against an id, matching and
// merging host templates.

#include "facade/NuboRoad.h"
#include "transactions/Matching.h"

namespace NuboLib {

using namespace Transactions;

// Takes no id from the caller: the request goes out as built and the id comes back in the reply,
// together with the two values.
int Nubo::identifyBio(long long& id, int& firstValue, int& secondValue) {
    // A failed identification leaves the caller's values as they were.
    return run<IdentifyBio>(
        [](IdentifyBio::Request&) {},
        [&](IdentifyBio& t) {
            id = t.response.id;
            firstValue = t.response.firstValue;
            secondValue = t.response.secondValue;
        },
        Copy::WhenValid);
}

// Checks against the one id given. Copy::Always writes both values even when the reply fails
// validation, so they mean a match only if the returned code says so.
int Nubo::matchFingerprint(long long id, int& firstValue, int& secondValue) {
    return run<MatchFingerprint>(
        [&](MatchFingerprint::Request& request) { request.setId(id); },
        [&](MatchFingerprint& t) {
            firstValue = t.response.firstValue;
            secondValue = t.response.secondValue;
        },
        Copy::Always);
}

// Both templates come from the caller and no stored id is involved. The score is overwritten on a
// refused reply too.
int Nubo::matchTemplates(const std::string& firstTemplate, const std::string& secondTemplate, int& score) {
    return run<MatchTemplates>(
        [&](MatchTemplates::Request& request) {
            request.setT1(firstTemplate);
            request.setT2(secondTemplate);
        },
        [&](MatchTemplates& t) { score = t.response.score; }, Copy::Always);
}

// Mixes the two sources: a template held by the caller is compared with the id given, and the
// score is again copied from a reply of either kind.
int Nubo::matchTemplateByID(const std::string& templateText, long long id, int& score) {
    return run<MatchTemplateByID>(
        [&](MatchTemplateByID::Request& request) {
            request.setId(id);
            request.setTemplate(templateText);
        },
        [&](MatchTemplateByID& t) { score = t.response.score; }, Copy::Always);
}

// The result replaces the previous text of `merged` even when the reply is not valid, so keep a
// needed old value elsewhere.
int Nubo::mergeTemplates(const std::string& firstTemplate, const std::string& secondTemplate,
                         const std::string& thirdTemplate, std::string& merged) {
    return run<MergeTemplates>(
        [&](MergeTemplates::Request& request) {
            request.setT1(firstTemplate);
            request.setT2(secondTemplate);
            request.setT3(thirdTemplate);
        },
        [&](MergeTemplates& t) { merged = std::move(t.response.templateText); }, Copy::Always);
}

}  // namespace NuboLib
