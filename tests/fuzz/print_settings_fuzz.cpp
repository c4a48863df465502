// Print settings read from arbitrary flattened messages. A message the job accepts must make a
// page whose printable area lies on the paper, and must come back from Settings() unchanged.
#include <Message.h>
#include <PrintJob.h>

#include <cmath>
#include <cstdlib>

namespace {

bool same(BRect a, BRect b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool finite(BRect r)
{
	return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
	       std::isfinite(r.bottom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, (ssize_t)size) != B_OK)
		return 0;
	BPrintJob job("fuzz");
	BRect defaultPaper = job.PaperRect();
	bool valid = job.IsSettingsMessageValid(&message);
	job.SetSettings(new BMessage(message));
	BRect paper = job.PaperRect();
	BRect printable = job.PrintableRect();
	if (!valid && !same(paper, defaultPaper))
		abort();
	if (!finite(paper) || !finite(printable) || !(paper.Width() > 0) || !(printable.Width() > 0) ||
	    !(printable.Height() > 0) || !paper.Contains(printable))
		abort();
	if (job.FirstPage() < 1 || job.LastPage() < job.FirstPage())
		abort();
	BMessage* back = job.Settings();
	BPrintJob again("again");
	if (!again.IsSettingsMessageValid(back))
		abort();
	again.SetSettings(back);
	if (!same(again.PaperRect(), paper) || !same(again.PrintableRect(), printable))
		abort();
	return 0;
}
