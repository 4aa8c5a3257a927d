#pragma once

// "--pdf FILE --layout ... --from ...": planner pages written to a PDF file with no window
// and no display (pdf_arguments.h). Exit status 0 with the number of pages on standard
// output; 2 with a message for arguments that are wrong; 1 with a message when the file
// cannot be written or the diary cannot be read.
namespace diary::printing {

bool isPdfCommandLine(int argc, char** argv);
int pdfCommandLine(int argc, char** argv);

}  // namespace diary::printing
