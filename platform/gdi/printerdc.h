// Printer device contexts beyond drawing: the page layout taken again after the printer's settings
// changed, and the documents of a printer.
#pragma once

#include "platform/gdi/gditypes.h"

#include <QString>

// After the printer's page layout or resolution changed: the device context takes them again
// (the next page prints with them); FALSE for a context that is no printer's.
BOOL ResetPrinterDC(HDC dc);
// Draws the printer's pages mirrored left to right about the sheet's centre (text, pictures and
// clips alike, whatever world transform the drawing sets); kept across ResetPrinterDC. FALSE for
// a context that is no printer's.
BOOL SetPrinterMirror(HDC dc, bool mirror);
// A printer document: its name, and a file to print into instead of the printer (a PDF) when not
// empty. StartDocW answers a positive number; a page drawn between StartPage and EndPage reaches
// the printer at its EndPage (the first one begins the printer's document). EndDoc hands
// the document to the printer (or closes the file); AbortDoc ends it and removes an output file
// (a document already painting on a system printer cannot be withdrawn from its spooler: its
// pages drawn so far are spooled). Both leave the context ready for another document and answer
// a negative number when there is none.
int StartDocW(HDC dc, const QString& documentName, const QString& outputFile);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The page begun with StartPage is given up: its EndPage puts nothing on the printer's sheet, so
// a page whose drawing failed half-way is never printed. FALSE when no page is begun.
BOOL DiscardPrinterPage(HDC dc);
