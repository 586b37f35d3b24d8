// The images of a queued page, read through its render page for the document's queued-images set.
#pragma once

// Lets CTheDocument::GetQueuedImages read queued pages through CPackPage.
void InstallQueuedPageReader();
