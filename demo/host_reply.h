#pragma once
// Replies of a host's own, derived from ReceiveMessageBase and parsed with the
// helpers it gives derived classes, exchanged on the facade's channel beside the
// facade's operations. Built against an install, so everything their inline and
// template bodies call must be exported; shared by the Linux and Windows C++ hosts.

#include <string>

#include <dacta/Nubo.h>

using HostCheck = void (*)(bool ok, const std::string& what, const std::string& detail);

// Each function of utils/Utils.h, then each host reply against the facade's own
// method for the same command on `nubo` (its port set). One `check` per result.
void hostReplyChecks(NuboLib::Nubo& nubo, HostCheck check);
