// A header of the host's own under a name the library's headers also use. The C++
// hosts build with this folder ahead of the install's flags: a library header that
// took this one for its own stops the build here.
#error "the host's own utils/Utils.h, included in place of the library's"
