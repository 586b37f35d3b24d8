// Random eight-character keys of the job's records.
#pragma once

#include <QString>

// Eight characters of "23456789ABCDEFGHJKLMNPQRSTUVWXYZ" from the system's random source, with
// runs of four or more letters that hold a vowel broken up. Throws CMyException when the random
// source fails.
QString MakeRandomKey();
