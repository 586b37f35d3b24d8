// Notices of a load that went on despite something in what it read (an element that keeps its
// stored layer effect though a length lies past the limits, say) reach the user in a box, as the
// program's other messages do, and not only the log.
#pragma once

// Sends every load notice from now on to the user: gathered as they come, from any thread, and
// shown together in one warning box when the event loop next turns. A notice already shown in
// this run is not shown again (a page loaded for each print says the same each time).
void ShowLoadNoticesToTheUser();
