#include "print/PageSetupWindow.h"

#include <Box.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace BPrivate {

static const char* kMarginNames[4] = {"margin_top", "margin_bottom", "margin_left", "margin_right"};
static const char* kMarginLabels[4] = {"Top:", "Bottom:", "Left:", "Right:"};

// A sheet with its printable area, to the proportions the settings make.
class PagePreview : public BView
{
public:
	PagePreview(BRect frame) : BView(frame, "preview", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
		SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	}

	void SetSettings(const PrintSettings& settings)
	{
		fSettings = settings;
		Invalidate();
	}

	void Draw(BRect) override
	{
		BRect bounds = Bounds().InsetByCopy(6, 6);
		float width = fSettings.PageWidth();
		float height = fSettings.PageHeight();
		if (!(width > 0 && height > 0))
			return;
		float factor = std::min(bounds.Width() / width, bounds.Height() / height);
		float w = floorf(width * factor);
		float h = floorf(height * factor);
		BRect sheet(0, 0, w, h);
		sheet.OffsetTo(floorf(bounds.left + (bounds.Width() - w) / 2),
		               floorf(bounds.top + (bounds.Height() - h) / 2));
		// A shadow, the sheet, its edge.
		SetHighColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_2_TINT));
		FillRect(sheet.OffsetByCopy(3, 3));
		SetHighColor(255, 255, 255);
		FillRect(sheet);
		SetHighColor(96, 96, 96);
		StrokeRect(sheet);
		BRect area(sheet.left + fSettings.marginLeft * factor,
		           sheet.top + fSettings.marginTop * factor,
		           sheet.right - fSettings.marginRight * factor,
		           sheet.bottom - fSettings.marginBottom * factor);
		if (!area.IsValid())
			return;
		area = BRect(roundf(area.left), roundf(area.top), roundf(area.right), roundf(area.bottom));
		SetHighColor(226, 234, 246);
		FillRect(area);
		SetHighColor(120, 150, 200);
		StrokeRect(area);
		// Lines of text, shrinking with the scale.
		float step = std::max(3.0f, roundf(12 * factor * 100 / fSettings.scale));
		SetHighColor(150, 160, 175);
		int32 line = 0;
		for (float y = area.top + step; y < area.bottom - 1; y += step, line++) {
			float right = area.right - 3 - ((line % 4 == 3) ? (area.Width() / 3) : 0);
			if (right > area.left + 3)
				StrokeLine(BPoint(area.left + 3, y), BPoint(right, y));
		}
	}

private:
	PrintSettings fSettings;
};

PageSetupWindow::PageSetupWindow(const char* jobName, const PrintSettings& settings,
                                 const std::vector<PaperSize>& papers)
    : PrintDialog(BRect(0, 0, 459, 299), "Page Setup", settings), fPapers(papers)
{
	BView* background = BuildFrame("OK");
	(void)jobName;

	// The settings' own paper stays on offer even when the printer does not list it.
	bool listed = false;
	for (const PaperSize& paper : fPapers) {
		if (fabsf(paper.width - fSettings.paper.width) < 1 &&
		    fabsf(paper.height - fSettings.paper.height) < 1)
			listed = true;
	}
	if (!listed)
		fPapers.insert(fPapers.begin(), fSettings.paper);

	const float left = 12, labelWidth = 82, fieldRight = 262;
	float y = 14;
	BPopUpMenu* paperMenu = new BPopUpMenu("paper");
	for (size_t i = 0; i < fPapers.size(); i++) {
		const PaperSize& paper = fPapers[i];
		BMessage* message = new BMessage(kMsgDialogChanged);
		message->AddInt32("index", (int32)i);
		BMenuItem* item = new BMenuItem(paper.name.c_str(), message);
		paperMenu->AddItem(item);
		if (fabsf(paper.width - fSettings.paper.width) < 1 &&
		    fabsf(paper.height - fSettings.paper.height) < 1 && paperMenu->FindMarked() == NULL)
			item->SetMarked(true);
	}
	fPaper = new BMenuField(BRect(left, y, fieldRight, y + 22), "paper", "Paper size:", paperMenu);
	fPaper->SetDivider(labelWidth);
	background->AddChild(fPaper);
	y += 32;

	BPopUpMenu* orientationMenu = new BPopUpMenu("orientation");
	const char* orientations[2] = {"Portrait", "Landscape"};
	for (int32 i = 0; i < 2; i++) {
		BMenuItem* item = new BMenuItem(orientations[i], new BMessage(kMsgDialogChanged));
		orientationMenu->AddItem(item);
		item->SetMarked(fSettings.orientation == i);
	}
	fOrientation = new BMenuField(BRect(left, y, fieldRight, y + 22), "orientation",
	                              "Orientation:", orientationMenu);
	fOrientation->SetDivider(labelWidth);
	background->AddChild(fOrientation);
	y += 32;

	fScale = AddNumberField(background, BRect(left, y, left + labelWidth + 60, y + 22), "scale",
	                        "Scale (%):", fSettings.scale, 0);
	fScale->SetDivider(labelWidth);
	y += 36;

	BBox* box = new BBox(BRect(left, y, fieldRight, y + 88), "margins");
	box->SetLabel("Margins (mm)");
	background->AddChild(box);
	float values[4] = {fSettings.marginTop, fSettings.marginBottom, fSettings.marginLeft,
	                   fSettings.marginRight};
	for (int32 i = 0; i < 4; i++) {
		float x = 10 + (i / 2) * 122;
		float top = 22 + (i % 2) * 30;
		fMargins[i] = AddNumberField(box, BRect(x, top, x + 110, top + 22), kMarginNames[i],
		                             kMarginLabels[i], points_to_mm(values[i]), 1);
		fMargins[i]->SetDivider(50);
	}

	BRect previewFrame(fieldRight + 16, 12, Bounds().right - 12, 200);
	BBox* frame = new BBox(previewFrame, "preview_box");
	background->AddChild(frame);
	fPreview = new PagePreview(frame->Bounds().InsetByCopy(4, 4));
	frame->AddChild(fPreview);
	fPaperInfo = new BStringView(BRect(previewFrame.left, previewFrame.bottom + 6,
	                                   previewFrame.right, previewFrame.bottom + 22),
	                             "paper_info", "");
	fPaperInfo->SetAlignment(B_ALIGN_CENTER);
	background->AddChild(fPaperInfo);

	Changed();
}

const char* PageSetupWindow::Collect()
{
	int32 paper = fPaper->Menu()->FindMarkedIndex();
	if (paper >= 0 && paper < (int32)fPapers.size())
		fSettings.paper = fPapers[paper];
	int32 orientation = fOrientation->Menu()->FindMarkedIndex();
	fSettings.orientation = orientation == 1 ? kLandscape : kPortrait;
	float scale;
	if (!ReadNumber(fScale, &scale))
		return "The scale must be a number.";
	fSettings.scale = scale;
	float* margins[4] = {&fSettings.marginTop, &fSettings.marginBottom, &fSettings.marginLeft,
	                     &fSettings.marginRight};
	for (int32 i = 0; i < 4; i++) {
		float mm;
		if (!ReadNumber(fMargins[i], &mm))
			return "Margins must be numbers.";
		*margins[i] = mm_to_points(mm);
	}
	return NULL;
}

void PageSetupWindow::Changed()
{
	// What can be read follows at once; the rest waits for a valid entry.
	PrintSettings before = fSettings;
	if (Collect() != NULL || fSettings.Problem() != NULL) {
		const char* problem = fSettings.Problem();
		fSettings = before;
		if (problem != NULL)
			ShowProblem(problem);
	}
	fPreview->SetSettings(fSettings);
	char info[96];
	snprintf(info, sizeof(info), "%.0f \xC3\x97 %.0f mm", points_to_mm(fSettings.PageWidth()),
	         points_to_mm(fSettings.PageHeight()));
	fPaperInfo->SetText(info);
}

} // namespace BPrivate
