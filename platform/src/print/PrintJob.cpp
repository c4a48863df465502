#include <PrintJob.h>

#include <Message.h>
#include <Region.h>
#include <View.h>
#include <Window.h>

#include "interface/Painter.h"
#include "interface/WindowPrivate.h"
#include "print/CupsDestinations.h"
#include "print/PageSetupWindow.h"
#include "print/PrintSettings.h"
#include "print/PrintWindow.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

struct PrintJobData
{
	std::string name;
	PrintSettings settings;

	// The spool: a PDF in a private temporary file, written as pages are spooled.
	bool active = false;
	status_t error = B_OK;
	int fd = -1;
	std::string spoolPath;
	cairo_surface_t* surface = nullptr;
	Painter painter;
	int32 spooled = 0;
	bool pageTouched = false;

	// The job at the CUPS destination, made when the job begins; 0 for a PDF file.
	std::string destination;
	int32 cupsJob = 0;
	bigtime_t lastAsked = 0;
};

static void report(PrintJobData* job, const char* what, const std::string& error)
{
	fprintf(stderr, "Printing \"%s\" on %s: %s: %s\n", job->name.c_str(), job->destination.c_str(),
	        what, error.c_str());
}

static void drop_destination_job(PrintJobData* job)
{
	if (job->cupsJob > 0)
		cancel_destination_job(job->destination.c_str(), job->cupsJob);
	job->cupsJob = 0;
}

// The view tree being drawn onto a page, on the thread that draws it.
struct PrintTarget
{
	Painter* painter;
	BView* top;
	BPoint topOffset; // where the top view's (0, 0) lands on the page
	BRegion clip;     // page coordinates
};

static thread_local PrintTarget* sTarget = nullptr;

static bool redirect_to_page(BWindow*, BView* view, Painter** painter, BPoint* offset,
                             BRegion* clip)
{
	PrintTarget* target = sTarget;
	if (target == nullptr || view == nullptr)
		return false;
	// The top view's own coordinates: walk up to it, or the view is not being printed.
	BPoint origin(0, 0);
	BRect bounds = view->Bounds();
	BView* v = view;
	while (v != target->top) {
		if (v->Parent() == nullptr)
			return false;
		origin = v->ConvertToParent(origin);
		bounds = v->ConvertToParent(bounds);
		bounds = bounds & v->Parent()->Bounds();
		v = v->Parent();
	}
	*painter = target->painter;
	*offset = target->topOffset + origin;
	*clip = target->clip;
	if (view != target->top) {
		if (!bounds.IsValid()) {
			clip->MakeEmpty();
		} else {
			BRegion inside(bounds.OffsetByCopy(target->topOffset));
			clip->IntersectWith(&inside);
		}
	}
	return true;
}

static cairo_status_t write_spool(void* closure, const unsigned char* data, unsigned int length)
{
	PrintJobData* job = static_cast<PrintJobData*>(closure);
	while (length > 0) {
		ssize_t written = write(job->fd, data, length);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return CAIRO_STATUS_WRITE_ERROR;
		}
		data += written;
		length -= written;
	}
	return CAIRO_STATUS_SUCCESS;
}

static void close_spool(PrintJobData* job, bool remove)
{
	job->painter.Detach();
	if (job->surface != nullptr) {
		cairo_surface_finish(job->surface);
		if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS && job->error == B_OK)
			job->error = B_IO_ERROR;
		cairo_surface_destroy(job->surface);
		job->surface = nullptr;
	}
	if (job->fd >= 0) {
		if (close(job->fd) != 0 && job->error == B_OK)
			job->error = B_IO_ERROR;
		job->fd = -1;
	}
	if (remove && !job->spoolPath.empty()) {
		unlink(job->spoolPath.c_str());
		job->spoolPath.clear();
	}
	job->active = false;
}

// Copies `from` to `to` through a temporary name next to it, so that a failure leaves
// whatever was there before.
static status_t copy_file(const char* from, const char* to)
{
	int in = open(from, O_RDONLY | O_CLOEXEC);
	if (in < 0)
		return B_ERROR;
	std::string temp = std::string(to) + ".partial-XXXXXX";
	int out = mkstemp(&temp[0]);
	if (out < 0) {
		status_t error = errno == EACCES || errno == EPERM ? B_PERMISSION_DENIED : B_ERROR;
		close(in);
		return error;
	}
	status_t status = B_OK;
	char buffer[65536];
	for (;;) {
		ssize_t got = read(in, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			status = B_IO_ERROR;
			break;
		}
		if (got == 0)
			break;
		ssize_t done = 0;
		while (done < got) {
			ssize_t written = write(out, buffer + done, got - done);
			if (written < 0 && errno == EINTR)
				continue;
			if (written < 0) {
				status = errno == ENOSPC ? B_DEVICE_FULL : B_IO_ERROR;
				break;
			}
			done += written;
		}
		if (status != B_OK)
			break;
	}
	close(in);
	mode_t mask = umask(0);
	umask(mask);
	fchmod(out, 0666 & ~mask);
	if (close(out) != 0 && status == B_OK)
		status = B_IO_ERROR;
	if (status == B_OK && rename(temp.c_str(), to) != 0)
		status = errno == EACCES || errno == EPERM ? B_PERMISSION_DENIED : B_ERROR;
	if (status != B_OK)
		unlink(temp.c_str());
	return status;
}

} // namespace BPrivate

using namespace BPrivate;

// Installed when the library loads, before any thread can draw.
static const bool sRedirectInstalled = []() {
	InterfaceHooks::drawRedirect = redirect_to_page;
	return true;
}();

BPrintJob::BPrintJob(const char* jobName) : fData(new PrintJobData())
{
	fData->name = jobName ? jobName : "";
}

BPrintJob::~BPrintJob()
{
	if (fData->active)
		CancelJob();
	delete fData;
}

status_t BPrintJob::ConfigPage()
{
	if (fData->active)
		return B_NOT_ALLOWED;
	// The printer's paper when it says which it has, else the usual sizes.
	std::vector<PaperSize> papers;
	std::string preferred;
	list_destination_paper(fData->settings.destination.c_str(), papers, &preferred);
	if (papers.empty())
		papers = standard_paper_sizes();
	PageSetupWindow* window = new PageSetupWindow(fData->name.c_str(), fData->settings, papers);
	PrintSettings chosen;
	status_t status = window->Go(&chosen);
	if (status == B_OK)
		fData->settings = chosen;
	return status;
}

status_t BPrintJob::ConfigJob()
{
	if (fData->active)
		return B_NOT_ALLOWED;
	std::vector<PrintDestination> destinations;
	list_print_destinations(destinations);
	PrintWindow* window = new PrintWindow(fData->name.c_str(), fData->settings, destinations);
	PrintSettings chosen;
	status_t status = window->Go(&chosen);
	if (status == B_OK)
		fData->settings = chosen;
	return status;
}

status_t BPrintJob::BeginJob()
{
	if (fData->active)
		return B_NOT_ALLOWED;
	fData->error = B_OK;
	fData->spooled = 0;
	fData->pageTouched = false;

	const char* folder = getenv("TMPDIR");
	if (folder == NULL || folder[0] == 0)
		folder = "/tmp";
	fData->spoolPath = std::string(folder) + "/print-spool-XXXXXX";
	fData->fd = mkostemp(&fData->spoolPath[0], O_CLOEXEC);
	if (fData->fd < 0) {
		fData->spoolPath.clear();
		fData->error = B_ERROR;
		return fData->error;
	}
	fData->active = true;

	const PrintSettings& settings = fData->settings;
	fData->surface = cairo_pdf_surface_create_for_stream(write_spool, fData, settings.PageWidth(),
	                                                     settings.PageHeight());
	if (cairo_surface_status(fData->surface) != CAIRO_STATUS_SUCCESS) {
		fData->error = B_NO_MEMORY;
		close_spool(fData, true);
		return fData->error;
	}
	cairo_pdf_surface_set_metadata(fData->surface, CAIRO_PDF_METADATA_TITLE, fData->name.c_str());
	// Views draw in points divided by the scale; the page holds them at the scale.
	float factor = 100.0f / settings.scale;
	status_t status =
	    fData->painter.AttachTo(fData->surface, (int32)ceilf(settings.PageWidth() * factor),
	                            (int32)ceilf(settings.PageHeight() * factor));
	if (status != B_OK) {
		fData->error = status;
		close_spool(fData, true);
		return status;
	}
	cairo_scale(fData->painter.Cairo(), 1 / factor, 1 / factor);

	// Where the pages go is settled now, so that a printer that refuses the job stops it
	// before anything is drawn.
	fData->destination.clear();
	fData->cupsJob = 0;
	if (!settings.saveAsPDF) {
		fData->destination = settings.destination;
		if (fData->destination.empty()) {
			// No print dialog was shown: the default printer, else a PDF file.
			std::vector<PrintDestination> destinations;
			list_print_destinations(destinations);
			if (!destinations.empty() && destinations[0].isDefault)
				fData->destination = destinations[0].name;
		}
	}
	if (!fData->destination.empty()) {
		std::string error;
		status =
		    create_destination_job(fData->destination.c_str(), fData->name.c_str(), settings.copies,
		                           settings.paper.media.c_str(), &fData->cupsJob, &error);
		if (status != B_OK) {
			report(fData, "refused", error);
			fData->error = status;
			close_spool(fData, true);
			return status;
		}
		fData->lastAsked = system_time();
	}
	return B_OK;
}

bool BPrintJob::CanContinue()
{
	if (!fData->active || fData->error != B_OK)
		return false;
	// A job cancelled at the server, or whose queue went away, stops; asked now and then,
	// not for every page.
	if (fData->cupsJob > 0 && system_time() - fData->lastAsked > 300000) {
		fData->lastAsked = system_time();
		status_t status = destination_job_status(fData->cupsJob);
		if (status != B_OK) {
			report(fData, "stopped",
			       status == B_NAME_NOT_FOUND ? "the job is gone" : "the job was cancelled");
			fData->error = status;
			return false;
		}
	}
	return true;
}

void BPrintJob::DrawView(BView* view, BRect rect, BPoint where)
{
	if (!CanContinue() || view == NULL)
		return;
	BWindow* window = view->Window();
	if (window == NULL || !rect.IsValid())
		return;
	bool locked = window->IsLocked() && window->LockingThread() == find_thread(NULL);
	if (!locked && !window->Lock())
		return;

	BRect printable = fData->settings.PrintableRect();
	PrintTarget target;
	target.painter = &fData->painter;
	target.top = view;
	BPoint pageWhere(printable.left + where.x, printable.top + where.y);
	target.topOffset = pageWhere - rect.LeftTop();
	// What lands outside the printable area is cut off, like the rest of the rect's outside.
	BRect onPage = rect.OffsetByCopy(target.topOffset) & printable;
	if (onPage.IsValid())
		target.clip.Set(onPage);

	PrintTarget* previous = sTarget;
	sTarget = &target;
	struct Tree
	{
		static void Draw(BView* view, BRect rect)
		{
			if (view->Flags() & B_WILL_DRAW)
				view->Draw(rect);
			for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
				// Hidden children stay off the page as they stay off the screen.
				if (child->IsHidden(view))
					continue;
				BRect inChild = child->ConvertFromParent(rect) & child->Bounds();
				if (inChild.IsValid())
					Draw(child, inChild);
			}
			if ((view->Flags() & (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) ==
			    (B_WILL_DRAW | B_DRAW_ON_CHILDREN))
				view->DrawAfterChildren(rect);
		}
	};
	if (onPage.IsValid())
		Tree::Draw(view, rect);
	sTarget = previous;
	fData->pageTouched = true;
	if (cairo_status(fData->painter.Cairo()) != CAIRO_STATUS_SUCCESS)
		fData->error = B_NO_MEMORY;

	if (!locked)
		window->Unlock();
}

void BPrintJob::SpoolPage()
{
	if (!CanContinue())
		return;
	cairo_show_page(fData->painter.Cairo());
	fData->spooled++;
	fData->pageTouched = false;
	if (cairo_surface_status(fData->surface) != CAIRO_STATUS_SUCCESS)
		fData->error = B_IO_ERROR;
}

status_t BPrintJob::CommitJob()
{
	if (!fData->active)
		return fData->error != B_OK ? fData->error : B_NO_INIT;
	// Drawing not yet spooled still makes a page.
	if (fData->pageTouched && fData->error == B_OK)
		SpoolPage();
	int32 pages = fData->spooled;
	close_spool(fData, false);
	status_t status = fData->error;
	const PrintSettings& settings = fData->settings;
	if (fData->cupsJob > 0) {
		if (status == B_OK && pages > 0) {
			std::string error;
			status = send_destination_job(fData->destination.c_str(), fData->cupsJob,
			                              fData->spoolPath.c_str(), fData->name.c_str(), &error);
			if (status != B_OK) {
				report(fData, "failed", error);
				drop_destination_job(fData);
			}
			fData->cupsJob = 0;
		} else {
			// Nothing to print, or the job failed: the server forgets it.
			drop_destination_job(fData);
		}
	} else if (status == B_OK && pages > 0) {
		std::string path =
		    settings.pdfPath.empty() ? default_pdf_path(fData->name.c_str()) : settings.pdfPath;
		status = copy_file(fData->spoolPath.c_str(), path.c_str());
	}
	unlink(fData->spoolPath.c_str());
	fData->spoolPath.clear();
	fData->error = status;
	return status;
}

void BPrintJob::CancelJob()
{
	if (!fData->active)
		return;
	drop_destination_job(fData);
	close_spool(fData, true);
	fData->error = B_CANCELED;
}

BMessage* BPrintJob::Settings()
{
	BMessage* message = new BMessage();
	fData->settings.WriteTo(message);
	return message;
}

void BPrintJob::SetSettings(BMessage* archive)
{
	// A message that makes no page changes nothing.
	if (archive == NULL)
		fData->settings = PrintSettings();
	else
		fData->settings.ReadFrom(archive);
	delete archive;
}

bool BPrintJob::IsSettingsMessageValid(BMessage* archive) const
{
	PrintSettings settings;
	return archive != NULL && settings.ReadFrom(archive) == B_OK;
}

BRect BPrintJob::PaperRect()
{
	return fData->settings.PaperRect();
}

BRect BPrintJob::PrintableRect()
{
	return fData->settings.PrintableRect();
}

void BPrintJob::GetResolution(int32* xdpi, int32* ydpi)
{
	// PDF pages are vectors; views draw in points.
	if (xdpi)
		*xdpi = 72;
	if (ydpi)
		*ydpi = 72;
}

int32 BPrintJob::FirstPage()
{
	return fData->settings.firstPage;
}

int32 BPrintJob::LastPage()
{
	return fData->settings.lastPage;
}

int32 BPrintJob::PrinterType(void*) const
{
	return B_COLOR_PRINTER;
}

status_t BPrintJob::Status() const
{
	return fData->error;
}
