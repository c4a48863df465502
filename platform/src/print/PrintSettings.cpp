#include "print/PrintSettings.h"

#include <Message.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace BPrivate {

float mm_to_points(float mm)
{
	return mm * 72.0f / 25.4f;
}

float points_to_mm(float points)
{
	return points * 25.4f / 72.0f;
}

const std::vector<PaperSize>& standard_paper_sizes()
{
	static const std::vector<PaperSize> sizes = {
	    {"A4", mm_to_points(210), mm_to_points(297), "iso_a4_210x297mm"},
	    {"Letter", 612, 792, "na_letter_8.5x11in"},
	    {"Legal", 612, 1008, "na_legal_8.5x14in"},
	    {"A5", mm_to_points(148), mm_to_points(210), "iso_a5_148x210mm"},
	};
	return sizes;
}

PaperSize default_paper_size()
{
	const std::vector<PaperSize>& sizes = standard_paper_sizes();
	// libpaper's system setting, one name such as "a4" or "letter".
	FILE* file = fopen("/etc/papersize", "r");
	if (file != NULL) {
		char line[64];
		while (fgets(line, sizeof(line), file) != NULL) {
			char* name = line;
			while (isspace((unsigned char)*name))
				name++;
			if (*name == '#' || *name == 0)
				continue;
			size_t length = strcspn(name, " \t\r\n");
			name[length] = 0;
			for (const PaperSize& size : sizes) {
				if (strcasecmp(size.name.c_str(), name) == 0) {
					fclose(file);
					return size;
				}
			}
			break;
		}
		fclose(file);
	}
	return sizes[0];
}

PrintSettings::PrintSettings() : paper(default_paper_size()) {}

float PrintSettings::PageWidth() const
{
	return orientation == kLandscape ? paper.height : paper.width;
}

float PrintSettings::PageHeight() const
{
	return orientation == kLandscape ? paper.width : paper.height;
}

BRect PrintSettings::PaperRect() const
{
	float factor = 100.0f / scale;
	return BRect(0, 0, PageWidth() * factor, PageHeight() * factor);
}

BRect PrintSettings::PrintableRect() const
{
	float factor = 100.0f / scale;
	return BRect(marginLeft * factor, marginTop * factor, (PageWidth() - marginRight) * factor,
	             (PageHeight() - marginBottom) * factor);
}

const char* PrintSettings::Problem() const
{
	if (!(paper.width > 0 && paper.height > 0) || paper.width > 20000 || paper.height > 20000)
		return "The paper size is not valid.";
	if (orientation != kPortrait && orientation != kLandscape)
		return "The orientation is not valid.";
	if (!(scale >= 10 && scale <= 1000))
		return "The scale must be between 10% and 1000%.";
	if (!(marginLeft >= 0 && marginTop >= 0 && marginRight >= 0 && marginBottom >= 0))
		return "Margins cannot be negative.";
	if (marginLeft + marginRight >= PageWidth() - 1 || marginTop + marginBottom >= PageHeight() - 1)
		return "The margins leave no room on the page.";
	if (copies < 1 || copies > 999)
		return "The number of copies must be between 1 and 999.";
	if (firstPage < 1 || lastPage < firstPage)
		return "The page range is not valid.";
	return NULL;
}

void PrintSettings::WriteTo(BMessage* message) const
{
	message->MakeEmpty();
	message->what = kPrintSettingsWhat;
	message->AddString("paper", paper.name.c_str());
	message->AddString("paper_media", paper.media.c_str());
	message->AddFloat("paper_width", paper.width);
	message->AddFloat("paper_height", paper.height);
	message->AddInt32("orientation", orientation);
	message->AddFloat("margin_left", marginLeft);
	message->AddFloat("margin_top", marginTop);
	message->AddFloat("margin_right", marginRight);
	message->AddFloat("margin_bottom", marginBottom);
	message->AddFloat("scale", scale);
	message->AddString("destination", destination.c_str());
	message->AddBool("save_as_pdf", saveAsPDF);
	message->AddString("pdf_path", pdfPath.c_str());
	message->AddInt32("copies", copies);
	message->AddInt32("first_page", firstPage);
	message->AddInt32("last_page", lastPage);
	message->AddRect("paper_rect", PaperRect());
	message->AddRect("printable_rect", PrintableRect());
}

status_t PrintSettings::ReadFrom(const BMessage* message)
{
	if (message == NULL || message->what != kPrintSettingsWhat)
		return B_BAD_VALUE;
	PrintSettings read(*this);
	const char* string = NULL;
	if (message->FindString("paper", &string) == B_OK)
		read.paper.name = string;
	if (message->FindString("paper_media", &string) == B_OK)
		read.paper.media = string;
	message->FindFloat("paper_width", &read.paper.width);
	message->FindFloat("paper_height", &read.paper.height);
	message->FindInt32("orientation", &read.orientation);
	message->FindFloat("margin_left", &read.marginLeft);
	message->FindFloat("margin_top", &read.marginTop);
	message->FindFloat("margin_right", &read.marginRight);
	message->FindFloat("margin_bottom", &read.marginBottom);
	message->FindFloat("scale", &read.scale);
	if (message->FindString("destination", &string) == B_OK)
		read.destination = string;
	message->FindBool("save_as_pdf", &read.saveAsPDF);
	if (message->FindString("pdf_path", &string) == B_OK)
		read.pdfPath = string;
	message->FindInt32("copies", &read.copies);
	message->FindInt32("first_page", &read.firstPage);
	message->FindInt32("last_page", &read.lastPage);
	if (read.Problem() != NULL)
		return B_BAD_VALUE;
	*this = read;
	return B_OK;
}

} // namespace BPrivate
