// The settings of a print job and their message form; the paper sizes everyone knows.
#ifndef _PRINT_SETTINGS_H
#define _PRINT_SETTINGS_H

#include <Rect.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

class BMessage;

namespace BPrivate {

// The `what` of a settings message.
enum { kPrintSettingsWhat = 'PJst' };

enum print_orientation { kPortrait = 0, kLandscape = 1 };

struct PaperSize
{
	std::string name; // what the user reads: "A4", "Letter"
	float width;      // points, portrait
	float height;
	std::string media; // the CUPS media name, empty when not known
};

// A4, Letter, Legal and A5.
const std::vector<PaperSize>& standard_paper_sizes();
// The paper this machine uses by default (/etc/papersize, else A4).
PaperSize default_paper_size();

float mm_to_points(float mm);
float points_to_mm(float points);

struct PrintSettings
{
	PaperSize paper;
	int32 orientation = kPortrait;
	// Margins in points, as the page lies (after orientation).
	float marginLeft = 36;
	float marginTop = 36;
	float marginRight = 36;
	float marginBottom = 36;
	float scale = 100; // percent
	// A CUPS destination, or none to write a PDF file to pdfPath.
	std::string destination;
	bool saveAsPDF = false;
	std::string pdfPath;
	int32 copies = 1;
	int32 firstPage = 1;
	int32 lastPage = INT32_MAX;

	PrintSettings();

	// In points divided by the scale (what views draw in), paper coordinates.
	BRect PaperRect() const;
	BRect PrintableRect() const;
	// The page as it lies, in points.
	float PageWidth() const;
	float PageHeight() const;

	// Writes every field (and "paper_rect", "printable_rect" for readers that want them).
	void WriteTo(BMessage* message) const;
	// Takes what the message has; B_BAD_VALUE when it is not a settings message or its
	// values make no page (nothing is changed then).
	status_t ReadFrom(const BMessage* message);
	// Why these values make no page; NULL when they are fine.
	const char* Problem() const;
};

} // namespace BPrivate

#endif // _PRINT_SETTINGS_H
