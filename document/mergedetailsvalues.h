// MergeDetailsValues: one object's details merged with incoming ones by the existing-details rule
// of the imports and of the merge of one job into another.
#pragma once

class CDetailsFields;
class CDetailsValues;

// Rule 0: an empty target becomes the source; 1: the target becomes the source; 2: the source's
// non-empty values fill the target's empty fields; 3: the source's non-empty values replace the
// target's. Rules 2 and 3 walk fields in list order. True when the target changed.
bool MergeDetailsValues(int rule, const CDetailsFields& fields, CDetailsValues& target, const CDetailsValues& source);
