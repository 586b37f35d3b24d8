// Random eight-character keys of the job's records.
#pragma once

#include <QString>
#include <QStringList>

// Eight characters of "23456789ABCDEFGHJKLMNPQRSTUVWXYZ" from the system's random source, with
// runs of four or more letters that hold a vowel broken up. Throws CMyException when the random
// source fails.
QString MakeRandomKey();

// For tests: the keys MakeRandomKey hands out next, in this order, before it draws from the random
// source again (a key made to meet a stored one). An empty list drops those not yet handed out.
void SetNextRandomKeysForTests(const QStringList& keys);
