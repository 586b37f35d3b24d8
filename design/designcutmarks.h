// The "@CutMarks" stream of a design template's root storage.
#pragma once

struct IStorage;
class CCutMarks;

// Reads the marks; a file without the stream resets them.
void ReadDesignCutMarks(IStorage* root, CCutMarks& marks);
// Writes the marks when they changed or the design is saved under a new name, creating the
// stream when missing, and clears their changed byte.
void WriteDesignCutMarks(IStorage* root, CCutMarks& marks, bool saveAs, bool readOnly);
