#pragma once

// How the program reads a web page: as a browser does, once, from its first character. The one header
// the connectors, the look-up and HTTP include for it.
// - HtmlScanner.h: the tokenizer (tags, text, comments, raw text);
// - HtmlAttributes.h: a tag's attributes as a browser reads them;
// - HtmlTags.h and TreeBuilder.h: the tag table and the tree builder;
// - Reading.h: the reading of a page (its tokens and elements, where each closes, form owners) and
//   the parts of a page cut out of it (PageCut);
// - HtmlMarkers.h: the engine data file's markers found in a part, and where the sections they begin
//   end;
// - HeadEncoding.h: the encoding a <meta> in the head declares.
#include "HeadEncoding.h"
#include "HtmlAttributes.h"
#include "HtmlMarkers.h"
#include "HtmlScanner.h"
#include "Reading.h"
