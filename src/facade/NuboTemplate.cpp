// Template store operations: enrolment, storing and fetching templates, the id
// list, deletion.

#include "facade/NuboRoad.h"
#include "transactions/Template.h"

namespace NuboLib {

using namespace Transactions;

// id is written only after a result line with an id of 0 or more; otherwise the caller's variable
// keeps its old content.
int Nubo::enrollBio(long long& id) {
    return run<EnrollBio>([](EnrollBio::Request&) {}, [&](EnrollBio& t) { id = t.response.id; }, Copy::WhenValid);
}

int Nubo::enrollBioWithId(long long id) {
    return run<EnrollBioWithId>([&](EnrollBioWithId::Request& request) { request.id = id; });
}

int Nubo::saveTemplate(long long id, const std::string& templateText) {
    return run<SaveTemplate>(
        [&](SaveTemplate::Request& request) {
            request.id = id;
            request.templateText = templateText;
        });
}

// Copies even when validation failed, so after a failed exchange templateText takes whatever the
// response holds instead of keeping its old text. Only the early exits in run, before anything is
// sent, leave it alone.
int Nubo::getTemplate(long long id, std::string& templateText) {
    return run<GetTemplate>([&](GetTemplate::Request& request) { request.id = id; },
                            [&](GetTemplate& t) { templateText = std::move(t.response.templateText); },
                            Copy::Always);
}

// An empty store fails ReadBio's validation, so ids then keeps its previous entries; they must not
// be taken for the current list.
int Nubo::readBio(std::vector<long long>& ids) {
    return run<ReadBio>([](ReadBio::Request&) {}, [&](ReadBio& t) { ids = std::move(t.response.ids); },
                        Copy::WhenValid);
}

// The reply fills the caller's list in place while it parses.
int Nubo::extractAll(std::vector<nubo_template>& templates, int& value) {
    // templates travels through run into the ExtractAll constructor. Copy::Always then sets value
    // to 0 even after a failed reply, whereas a channel that is not ready ends run before the
    // transaction exists and leaves both arguments untouched.
    return run<ExtractAll>([](ExtractAll::Request&) {}, [&](ExtractAll&) { value = 0; }, Copy::Always,
                           templates);
}

int Nubo::deleteBio(long long id) {
    return run<DeleteBio>([&](DeleteBio::Request& request) { request.setId(id); });
}

int Nubo::deleteAll() { return run<DeleteAll>(); }

}  // namespace NuboLib
