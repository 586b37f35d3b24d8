// A double held to single precision, as the records that store floats keep it.
#pragma once

// Through a volatile float: GCC 12's SLP vectorizer drops a plain double(float(x)) round trip
// when two such values are built side by side, and the result keeps double precision.
inline double SinglePrecision(double value)
{
    volatile float single = float(value);
    return double(single);
}
