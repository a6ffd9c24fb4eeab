/*
 * Keeps one list of classes that the preprocessor can walk for different purposes. A user passes
 * two macro names to the list and gets one expansion per class; inside such a macro,
 * DACTA_LAYOUT_FOR_EACH turns the member names into one expansion per member. RealOf is itself
 * built by walking the list once: it translates a type written with the twin classes into the same
 * type written with the library's, so that member types of the two sides can be compared. A new
 * class therefore needs its entry, its twin and a higher kLayoutClassCount.
 */
#pragma once
// The exported classes a host lays out, one entry each: the class and every data
// member an object of it holds, inherited ones first, in declaration order.
// CLASS(Name, members...) for a class with data members, EMPTY(Name) for one
// without; Name is the library's, its twin in ReferenceLayout.h is ref::Name.
// ExtractAll's list reference, which no member pointer can name, is measured apart.

#include <memory>
#include <type_traits>
#include <vector>

#include "LibraryHeaders.h"
#include "ReferenceLayout.h"

// CLASS and EMPTY are macros the user supplies. Entries follow each other with nothing between
// them, so those macros must bring their own semicolons or commas. Names are written in full but
// without a leading ::, because users put a prefix before them: ::ref::NuboLib::Nubo and
// ::NuboLib::Nubo come from one entry. The group headings must stay block comments: the
// backslashes join the lines before comments are removed, so a // would swallow every entry after
// it. EMPTY speaks only of data members: EnvioEnrollBio, for one, still has a virtual function.
#define DACTA_LAYOUT_CLASSES(CLASS, EMPTY)                                                                  \
    /* Discovery, serial channel, facade */                                                                 \
    CLASS(UsbSerialDevicesNubo, productName, vendorID, productID, portNames)                                \
    CLASS(NuboLib::nubo_template, id, templateText)                                                         \
    CLASS(NuboLib::ConfigUtil::config_pair, group, name)                                                    \
    EMPTY(NuboLib::Comm::ICommSendMessage)                                                                  \
    EMPTY(NuboLib::Comm::ICommReceiveMessage)                                                               \
    EMPTY(NuboLib::Comm::ICommChannel)                                                                      \
    CLASS(NuboLib::Comm::Win32CommChannel, receiveMutex, portName, handle, opened)                          \
    CLASS(NuboLib::Comm::CommChannel, receiveMutex, portName, handle, opened, commPortName)                 \
    CLASS(NuboLib::Nubo, channel, mutex, deviceName)                                                        \
    EMPTY(NuboLib::Transactions::Messages::SendMessageBase)                                                 \
    CLASS(NuboLib::Transactions::Messages::ReceiveMessageBase, text, code)                                  \
    /* Device */                                                                                            \
    EMPTY(NuboLib::Transactions::Messages::EnvioWaitNoFinger)                                               \
    CLASS(NuboLib::Transactions::Messages::RetornoWaitNoFinger, text, code, request)                        \
    CLASS(NuboLib::Transactions::WaitNoFinger, request, response, channel)                                  \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetDeviceIdentification)                                    \
    CLASS(NuboLib::Transactions::Messages::RetornoGetDeviceIdentification, text, code, identity1, identity2, \
          identity3, request)                                                                               \
    CLASS(NuboLib::Transactions::GetDeviceIdentification, request, response, channel)                       \
    CLASS(NuboLib::Transactions::Messages::EnvioSetRsxxxMode, mode)                                         \
    CLASS(NuboLib::Transactions::Messages::RetornoSetRsxxxMode, text, code, request)                        \
    CLASS(NuboLib::Transactions::SetRsxxxMode, request, response, channel)                                  \
    CLASS(NuboLib::Transactions::Messages::EnvioSetBaudrate, baudrate)                                      \
    EMPTY(NuboLib::Transactions::Messages::EnvioCancel)                                                     \
    /* Capture */                                                                                           \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetDedo)                                                    \
    CLASS(NuboLib::Transactions::Messages::RetornoGetDedo, text, code, width, height, image, request)       \
    CLASS(NuboLib::Transactions::GetDedo, request, response, channel)                                       \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetDedoImmediate)                                           \
    CLASS(NuboLib::Transactions::Messages::RetornoGetDedoImmediate, text, code, width, height, image,       \
          request)                                                                                          \
    CLASS(NuboLib::Transactions::GetDedoImmediate, request, response, channel)                              \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetRawImage)                                                \
    CLASS(NuboLib::Transactions::Messages::RetornoGetRawImage, text, code, width, height, image, request)   \
    CLASS(NuboLib::Transactions::GetRawImage, request, response, channel)                                   \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetAdjustedImage)                                           \
    CLASS(NuboLib::Transactions::Messages::RetornoGetAdjustedImage, text, code, width, height, image,       \
          request)                                                                                          \
    CLASS(NuboLib::Transactions::GetAdjustedImage, request, response, channel)                              \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetFingerprint)                                             \
    CLASS(NuboLib::Transactions::Messages::RetornoGetFingerprint, text, code, quality, templateText, width,  \
          height, image, request)                                                                           \
    CLASS(NuboLib::Transactions::GetFingerprint, request, response, channel)                                \
    CLASS(NuboLib::Transactions::Messages::EnvioExtractTemplate, width, height, image)                      \
    CLASS(NuboLib::Transactions::Messages::RetornoExtractTemplate, text, code, quality, templateText,       \
          request)                                                                                          \
    CLASS(NuboLib::Transactions::ExtractTemplate, request, response, channel)                               \
    /* Template store */                                                                                    \
    EMPTY(NuboLib::Transactions::Messages::EnvioEnrollBio)                                                  \
    CLASS(NuboLib::Transactions::Messages::RetornoEnrollBio, text, code, id, request)                       \
    CLASS(NuboLib::Transactions::EnrollBio, request, response, channel)                                     \
    CLASS(NuboLib::Transactions::Messages::EnvioEnrollBioWithId, id)                                        \
    CLASS(NuboLib::Transactions::Messages::RetornoEnrollBioWithId, text, code, request)                     \
    CLASS(NuboLib::Transactions::EnrollBioWithId, request, response, channel)                               \
    CLASS(NuboLib::Transactions::Messages::EnvioDeleteBio, id)                                              \
    CLASS(NuboLib::Transactions::Messages::RetornoDeleteBio, text, code, request)                           \
    CLASS(NuboLib::Transactions::DeleteBio, request, response, channel)                                     \
    EMPTY(NuboLib::Transactions::Messages::EnvioDeleteAll)                                                  \
    CLASS(NuboLib::Transactions::Messages::RetornoDeleteAll, text, code, request)                           \
    CLASS(NuboLib::Transactions::DeleteAll, request, response, channel)                                     \
    EMPTY(NuboLib::Transactions::Messages::EnvioReadBio)                                                    \
    CLASS(NuboLib::Transactions::Messages::RetornoReadBio, text, code, ids, count, request)                 \
    CLASS(NuboLib::Transactions::ReadBio, request, response, channel)                                       \
    CLASS(NuboLib::Transactions::Messages::EnvioSaveTemplate, templateText, id)                             \
    CLASS(NuboLib::Transactions::Messages::RetornoSaveTemplate, text, code, request)                        \
    CLASS(NuboLib::Transactions::SaveTemplate, request, response, channel)                                  \
    CLASS(NuboLib::Transactions::Messages::EnvioGetTemplate, id)                                            \
    CLASS(NuboLib::Transactions::Messages::RetornoGetTemplate, text, code, templateText, request)           \
    CLASS(NuboLib::Transactions::GetTemplate, request, response, channel)                                   \
    EMPTY(NuboLib::Transactions::Messages::EnvioExtractAll)                                                 \
    CLASS(NuboLib::Transactions::Messages::RetornoExtractAll, text, code, request, templates)               \
    CLASS(NuboLib::Transactions::ExtractAll, request, response, channel)                                    \
    /* Matching */                                                                                          \
    EMPTY(NuboLib::Transactions::Messages::EnvioIdentifyBio)                                                \
    CLASS(NuboLib::Transactions::Messages::RetornoIdentifyBio, text, code, id, firstValue, secondValue,     \
          request)                                                                                          \
    CLASS(NuboLib::Transactions::IdentifyBio, request, response, channel)                                   \
    CLASS(NuboLib::Transactions::Messages::EnvioMatchFingerprint, id)                                       \
    CLASS(NuboLib::Transactions::Messages::RetornoMatchFingerprint, text, code, firstValue, secondValue,    \
          request)                                                                                          \
    CLASS(NuboLib::Transactions::MatchFingerprint, request, response, channel)                              \
    CLASS(NuboLib::Transactions::Messages::EnvioMatchTemplateByID, templateText, id)                        \
    CLASS(NuboLib::Transactions::Messages::RetornoMatchTemplateByID, text, code, score, request)            \
    CLASS(NuboLib::Transactions::MatchTemplateByID, request, response, channel)                             \
    CLASS(NuboLib::Transactions::Messages::EnvioMatchTemplates, t1, t2)                                     \
    CLASS(NuboLib::Transactions::Messages::RetornoMatchTemplates, text, code, score, request)               \
    CLASS(NuboLib::Transactions::MatchTemplates, request, response, channel)                                \
    CLASS(NuboLib::Transactions::Messages::EnvioMergeTemplates, t1, t2, t3)                                 \
    CLASS(NuboLib::Transactions::Messages::RetornoMergeTemplates, text, code, templateText, request)        \
    CLASS(NuboLib::Transactions::MergeTemplates, request, response, channel)                                \
    /* Cards */                                                                                             \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetMifare)                                                  \
    CLASS(NuboLib::Transactions::Messages::RetornoGetMifare, text, code, cardNumber, request)               \
    CLASS(NuboLib::Transactions::GetMifare, request, response, channel)                                     \
    EMPTY(NuboLib::Transactions::Messages::EnvioGetRfid)                                                    \
    CLASS(NuboLib::Transactions::Messages::RetornoGetRfid, text, code, cardNumber, request)                 \
    CLASS(NuboLib::Transactions::GetRfid, request, response, channel)                                       \
    /* Parameters */                                                                                        \
    CLASS(NuboLib::Transactions::Messages::EnvioSetConfig, config, value)                                   \
    CLASS(NuboLib::Transactions::Messages::RetornoSetConfig, text, code, request)                           \
    CLASS(NuboLib::Transactions::SetConfig, request, response, channel)                                     \
    CLASS(NuboLib::Transactions::Messages::EnvioGetConfig, config)                                          \
    CLASS(NuboLib::Transactions::Messages::RetornoGetConfig, text, code, value, request)                    \
    CLASS(NuboLib::Transactions::GetConfig, request, response, channel)                                     \
    /* Firmware */                                                                                          \
    CLASS(NuboLib::Transactions::Messages::EnvioUpdateFirmware, filename)                                   \
    CLASS(NuboLib::Transactions::Messages::RetornoUpdateFirmware, text, code, request)                      \
    CLASS(NuboLib::Transactions::UpdateFirmware, request, response, channel)                                \
    /* Factory */                                                                                           \
    CLASS(NuboLib::Transactions::Messages::EnvioGravar, serialNumber, date)                                 \
    CLASS(NuboLib::Transactions::Messages::RetornoGravar, text, code, request)                              \
    CLASS(NuboLib::Transactions::Gravar, request, response, channel)                                        \
    CLASS(NuboLib::Transactions::Messages::EnvioCalibrar, initialX, initialY, finalWidth, finalHeight)      \
    CLASS(NuboLib::Transactions::Messages::RetornoCalibrar, text, code, request)                            \
    CLASS(NuboLib::Transactions::Calibrar, request, response, channel)                                      \
    CLASS(NuboLib::Transactions::Messages::EnvioErase, key)                                                 \
    CLASS(NuboLib::Transactions::Messages::RetornoErase, text, code, request)                               \
    CLASS(NuboLib::Transactions::Erase, request, response, channel)                                         \
    EMPTY(NuboLib::Transactions::Messages::EnvioFinalizarFabricacao)                                        \
    CLASS(NuboLib::Transactions::Messages::RetornoFinalizarFabricacao, text, code, request)                 \
    CLASS(NuboLib::Transactions::FinalizarFabricacao, request, response, channel)

// The number of entries above.
constexpr std::size_t kLayoutClassCount = 106;

// F(Class, member) for each member, up to eight; the unused trailing argument means
// the pick's variadic arguments are never empty.
#define DACTA_LAYOUT_FE1(F, C, a) F(C, a)
// Each step handles one member and hands the rest to the macro one lower, since a macro is not
// expanded again inside its own expansion. For (text, code) this gives F(C, text) and then,
// through DACTA_LAYOUT_FE1, F(C, code): the order is kept and nothing is put between the calls.
#define DACTA_LAYOUT_FE2(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE1(F, C, __VA_ARGS__)
#define DACTA_LAYOUT_FE3(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE2(F, C, __VA_ARGS__)
#define DACTA_LAYOUT_FE4(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE3(F, C, __VA_ARGS__)
#define DACTA_LAYOUT_FE5(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE4(F, C, __VA_ARGS__)
#define DACTA_LAYOUT_FE6(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE5(F, C, __VA_ARGS__)
#define DACTA_LAYOUT_FE7(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE6(F, C, __VA_ARGS__)
// RetornoGetFingerprint uses all eight places, from text to request. A class with more members
// needs a DACTA_LAYOUT_FE9, one more numbered parameter in DACTA_LAYOUT_PICK and the new name at
// the front of the names in DACTA_LAYOUT_FOR_EACH.
#define DACTA_LAYOUT_FE8(F, C, a, ...) F(C, a) DACTA_LAYOUT_FE7(F, C, __VA_ARGS__)
// Yields its ninth argument. The members come first and push the macro names to the right, so the
// number of members decides which name lands in ninth place. With three members the names start at
// the fourth place with DACTA_LAYOUT_FE8, and the ninth is DACTA_LAYOUT_FE3. With nine members it
// would be the ninth member's name, not a macro.
#define DACTA_LAYOUT_PICK(_1, _2, _3, _4, _5, _6, _7, _8, NAME, ...) NAME
// The pick leaves a macro name, which then meets the argument list on the last line and is
// expanded with it. The names must run from 8 down to 1 for the count to come out right. At least
// one member is needed: an empty list still counts as one argument, and F would be called with a
// blank member, which is why classes without data go through EMPTY.
#define DACTA_LAYOUT_FOR_EACH(F, C, ...)                                                                     \
    DACTA_LAYOUT_PICK(__VA_ARGS__, DACTA_LAYOUT_FE8, DACTA_LAYOUT_FE7, DACTA_LAYOUT_FE6, DACTA_LAYOUT_FE5,   \
                      DACTA_LAYOUT_FE4, DACTA_LAYOUT_FE3, DACTA_LAYOUT_FE2, DACTA_LAYOUT_FE1, unused)        \
    (F, C, __VA_ARGS__)

namespace layout {

// The library's type for a type of the twins: the twin classes stand for the
// library's, everything else (built-in and standard types) for itself.
template <class T>
struct RealOf {
    using type = T;
};
// Stands before the partial specialisations because they apply it to the type inside, which is how
// nested types are unwrapped one layer at a time.
template <class T>
using RealOf_t = typename RealOf<T>::type;
// A twin member declared as std::vector<::ref::NuboLib::nubo_template>* shows the path: this layer
// takes off the pointer, the vector layer takes out the element, the element maps to
// ::NuboLib::nubo_template, and vector and pointer are put back around it. Without this layer the
// primary template would return the twin's pointer type unchanged.
template <class T>
struct RealOf<T*> {
    using type = RealOf_t<T>*;
};
// For a reference to const, T is the const type, so the const layer runs next and both are
// restored.
template <class T>
struct RealOf<T&> {
    using type = RealOf_t<T>&;
};
// Handles const at the outermost level of the type it is given. In const X* the const belongs to X
// and is met after the pointer layer; in X* const it is met here first, with T as X*. Each const
// thus goes back where it was. There is no such layer for volatile: a volatile type comes back as
// it is.
template <class T>
struct RealOf<const T> {
    using type = const RealOf_t<T>;
};
// Vectors of twins and of library classes are unrelated types even when the elements look alike,
// so the element has to be translated. The pattern implies the default allocator: a vector with
// another one goes to the primary template and stays as it is. std::vector<long long> comes out
// unchanged.
template <class T>
struct RealOf<std::vector<T>> {
    using type = std::vector<RealOf_t<T>>;
};
// Matches the default deleter only, and the result has the default deleter of the translated
// class. Other templates that hold a twin, std::shared_ptr for one, are not looked into: a member
// of such a type needs its own layer here, or it comes back untranslated.
template <class T>
struct RealOf<std::unique_ptr<T>> {
    using type = std::unique_ptr<RealOf_t<T>>;
};

// Makes one full specialisation per entry and closes it with its own semicolon, because the list
// supplies none. The leading :: starts both look-ups at the global scope, so nothing declared in
// namespace layout can get in the way.
#define DACTA_LAYOUT_REAL_OF(Name) \
    template <>                    \
    struct RealOf<::ref::Name> {   \
        using type = ::Name;       \
    };
// The list calls CLASS with the members and EMPTY with the name alone. The mapping needs just the
// name, so this form drops the members and both kinds end in the same specialisation.
#define DACTA_LAYOUT_REAL_OF_CLASS(Name, ...) DACTA_LAYOUT_REAL_OF(Name)
// A class listed twice would define the same specialisation twice and not compile; a twin left out
// of the list falls to the primary template and maps to itself. This has to come before RealOf is
// used with a twin, as a template may not be specialised for a type after it has been instantiated
// for it.
DACTA_LAYOUT_CLASSES(DACTA_LAYOUT_REAL_OF_CLASS, DACTA_LAYOUT_REAL_OF)
#undef DACTA_LAYOUT_REAL_OF_CLASS
#undef DACTA_LAYOUT_REAL_OF

}  // namespace layout
