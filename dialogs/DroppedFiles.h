#pragma once

#include <string>
#include <vector>

class QDragMoveEvent;
class QDropEvent;

namespace korimba {

// Files dropped on a window: a drag is welcome when it carries addresses, and
// a drop gives the local files among them in the order given. Addresses of
// the web are no files.
void AcceptFileDrag(QDragMoveEvent& event);
// The dropped local files; the drop is accepted only when there is one.
std::vector<std::string> TakeDroppedFiles(QDropEvent& event);

}  // namespace korimba
