#pragma once

#include "associations/FileAssociations.h"

namespace korimba {

// The system as the running player sees it: the user's XDG folders, the MIME
// database that Qt reads (the shared one and the user's own), and the cache
// tools started without waiting for them, so that a click never waits on
// them.
MimeSystem UserMimeSystem();

}  // namespace korimba
