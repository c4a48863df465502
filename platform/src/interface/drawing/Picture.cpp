#include <Picture.h>

#include <Bitmap.h>
#include <DataIO.h>
#include <Message.h>
#include <Shape.h>

#include "interface/drawing/PictureData.h"

#include <cmath>
#include <cstring>

using BPrivate::PictureData;
using BPrivate::PictureOp;

namespace BPrivate {

namespace {

// "KPIC", a version, the length of what follows, then the calls.
const char kMagic[4] = {'K', 'P', 'I', 'C'};
const uint32 kVersion = 1;
const size_t kHeaderSize = 12;
// Far beyond any real picture; a header claiming more is not believed.
const uint32 kMaxPayload = 256 * 1024 * 1024;
// Coordinates past this are damage, not drawing; it keeps device pixels within int range.
const float kMaxCoordinate = 1e6f;

class Writer {
public:
	void Bytes(const void* data, size_t size) { fOut.append((const char*)data, size); }
	void U8(uint8 value) { fOut.push_back((char)value); }
	void U16(uint16 value)
	{
		U8(value & 0xff);
		U8(value >> 8);
	}
	void U32(uint32 value)
	{
		U16(value & 0xffff);
		U16(value >> 16);
	}
	void F32(float value)
	{
		uint32 bits;
		memcpy(&bits, &value, sizeof(bits));
		U32(bits);
	}
	void Color(rgb_color color) { Bytes(&color, 4); }
	void String(const std::string& text)
	{
		U32((uint32)text.size());
		Bytes(text.data(), text.size());
	}
	// A flattened archive, or nothing (length 0).
	void Archive(const BArchivable* object)
	{
		BMessage archive;
		if (object == NULL || object->Archive(&archive, true) != B_OK) {
			U32(0);
			return;
		}
		ssize_t size = archive.FlattenedSize();
		std::string bytes(size > 0 ? (size_t)size : 0, '\0');
		if (size <= 0 || archive.Flatten(&bytes[0], size) != B_OK) {
			U32(0);
			return;
		}
		String(bytes);
	}
	std::string& Out() { return fOut; }

private:
	std::string fOut;
};

class Reader {
public:
	Reader(const void* data, size_t size) : fData((const uint8*)data), fSize(size) {}

	bool Failed() const { return fFailed; }
	bool AtEnd() const { return fPosition == fSize; }

	bool Bytes(void* out, size_t size)
	{
		if (fFailed || size > fSize - fPosition) {
			fFailed = true;
			return false;
		}
		memcpy(out, fData + fPosition, size);
		fPosition += size;
		return true;
	}
	uint8 U8()
	{
		uint8 value = 0;
		Bytes(&value, 1);
		return value;
	}
	uint16 U16()
	{
		uint16 low = U8();
		return (uint16)(low | (U8() << 8));
	}
	uint32 U32()
	{
		uint32 low = U16();
		return low | ((uint32)U16() << 16);
	}
	// Finite numbers only: a picture with NaN or infinity in it is damaged.
	float F32()
	{
		uint32 bits = U32();
		float value;
		memcpy(&value, &bits, sizeof(value));
		if (!std::isfinite(value))
			fFailed = true;
		return value;
	}
	float Coordinate() { return F32In(-kMaxCoordinate, kMaxCoordinate); }
	float F32In(float low, float high)
	{
		float value = F32();
		if (value < low || value > high)
			fFailed = true;
		return value;
	}
	uint32 U32Below(uint32 end)
	{
		uint32 value = U32();
		if (value >= end)
			fFailed = true;
		return value;
	}
	rgb_color Color()
	{
		rgb_color color = {0, 0, 0, 0};
		Bytes(&color, 4);
		return color;
	}
	std::string String(size_t maxLength)
	{
		uint32 length = U32();
		if (fFailed || length > maxLength || length > fSize - fPosition) {
			fFailed = true;
			return std::string();
		}
		std::string text((const char*)fData + fPosition, length);
		fPosition += length;
		return text;
	}
	// The archive's message, or false (and no failure) when there is none.
	bool Archive(BMessage* archive)
	{
		std::string bytes = String(fSize);
		if (fFailed || bytes.empty())
			return false;
		if (archive->Unflatten(bytes.data(), (ssize_t)bytes.size()) != B_OK) {
			fFailed = true;
			return false;
		}
		return true;
	}

private:
	const uint8* fData;
	size_t fSize;
	size_t fPosition = 0;
	bool fFailed = false;
};

// How many numbers each kind of call takes; -2 for any count of points, -4 of rectangles.
int32
value_count(PictureOpKind kind)
{
	switch (kind) {
		case kPictureStrokeLine:
		case kPictureStrokeRect:
		case kPictureFillRect:
		case kPictureInvertRect:
		case kPictureStrokeEllipse:
		case kPictureFillEllipse:
		case kPictureStrokeEllipseAt:
		case kPictureFillEllipseAt:
		case kPictureDrawBitmapIn:
			return 4;
		case kPictureStrokeRoundRect:
		case kPictureFillRoundRect:
		case kPictureStrokeArc:
		case kPictureFillArc:
		case kPictureStrokeArcAt:
		case kPictureFillArcAt:
		case kPictureStrokeTriangle:
		case kPictureFillTriangle:
			return 6;
		case kPictureStrokeBezier:
		case kPictureFillBezier:
		case kPictureDrawBitmapFromTo:
			return 8;
		case kPictureDrawBitmapAt:
			return 2;
		case kPictureStrokeShape:
		case kPictureFillShape:
		case kPictureDrawString:
			return 0;
		case kPictureFillRegion:
			return -4;
		case kPictureStrokePolygon:
		case kPictureFillPolygon:
			return -2;
		case kPictureOpKindEnd:
			break;
	}
	return -1;
}

void
write_op(Writer& out, const PictureOp& op)
{
	out.U8(op.kind);
	out.U8(op.closed ? 1 : 0);
	out.Bytes(op.fill.data, sizeof(op.fill.data));
	const ViewState& state = op.state;
	out.Color(state.highColor);
	out.Color(state.lowColor);
	out.Color(state.viewColor);
	out.U32(state.drawingMode);
	out.U32(state.alphaSource);
	out.U32(state.alphaFunction);
	out.F32(state.penLocation.x);
	out.F32(state.penLocation.y);
	out.F32(state.penSize);
	out.U32(state.lineCap);
	out.U32(state.lineJoin);
	out.F32(state.miterLimit);
	out.F32(state.origin.x);
	out.F32(state.origin.y);
	out.F32(state.scale);
	font_family family;
	font_style style;
	state.font.GetFamilyAndStyle(&family, &style);
	out.String(family);
	out.String(style);
	out.F32(state.font.Size());
	out.F32(state.font.Shear());
	out.F32(state.font.Rotation());
	out.U8(state.font.Spacing());
	out.U8(state.font.Encoding());
	out.U16(state.font.Face());
	out.U32(state.font.Flags());
	out.U32((uint32)op.values.size());
	for (float value : op.values)
		out.F32(value);
	out.String(op.text);
	out.Archive(op.bitmap.get());
	out.Archive(op.shape.get());
}

bool
read_op(Reader& in, PictureOp* op)
{
	uint8 kind = in.U8();
	if (kind == 0 || kind >= kPictureOpKindEnd)
		return false;
	op->kind = (PictureOpKind)kind;
	uint8 closed = in.U8();
	if (closed > 1)
		return false;
	op->closed = closed == 1;
	in.Bytes(op->fill.data, sizeof(op->fill.data));
	ViewState& state = op->state;
	state.highColor = in.Color();
	state.lowColor = in.Color();
	state.viewColor = in.Color();
	state.drawingMode = (drawing_mode)in.U32Below(B_OP_ALPHA + 1);
	state.alphaSource = (source_alpha)in.U32Below(B_CONSTANT_ALPHA + 1);
	state.alphaFunction = (alpha_function)in.U32Below(B_ALPHA_COMPOSITE_DARKEN + 1);
	state.penLocation.x = in.Coordinate();
	state.penLocation.y = in.Coordinate();
	state.penSize = in.F32In(0, 1e4f);
	uint32 cap = in.U32();
	if (cap != B_ROUND_CAP && cap != B_BUTT_CAP && cap != B_SQUARE_CAP)
		return false;
	state.lineCap = (cap_mode)cap;
	state.lineJoin = (join_mode)in.U32Below(B_SQUARE_JOIN + 1);
	state.miterLimit = in.F32In(0, 1e6f);
	state.origin.x = in.Coordinate();
	state.origin.y = in.Coordinate();
	state.scale = in.F32In(1e-3f, 1e3f);
	std::string family = in.String(B_FONT_FAMILY_LENGTH);
	std::string style = in.String(B_FONT_STYLE_LENGTH);
	float size = in.F32In(0, 10000);
	float shear = in.F32In(45, 135);
	float rotation = in.F32In(-360, 360);
	uint8 spacing = in.U8();
	uint8 encoding = in.U8();
	uint16 face = in.U16();
	uint32 flags = in.U32();
	if (in.Failed())
		return false;
	// A family this system lacks keeps the default font, at the recorded size and slant.
	state.font.SetFamilyAndStyle(family.c_str(), style.c_str());
	state.font.SetSize(size);
	state.font.SetShear(shear);
	state.font.SetRotation(rotation);
	state.font.SetSpacing(spacing);
	state.font.SetEncoding(encoding);
	state.font.SetFace(face);
	state.font.SetFlags(flags);
	state.hasClipping = false;
	state.clipping.MakeEmpty();

	uint32 count = in.U32();
	int32 expected = value_count(op->kind);
	if (in.Failed() || (expected >= 0 && count != (uint32)expected)
		|| (expected < 0 && (count == 0 || count % (uint32)-expected != 0)))
		return false;
	op->values.clear();
	for (uint32 i = 0; i < count && !in.Failed(); i++)
		op->values.push_back(in.Coordinate());
	op->text = in.String((size_t)-1);
	BMessage archive;
	if (in.Archive(&archive)) {
		std::shared_ptr<BBitmap> bitmap = std::make_shared<BBitmap>(&archive);
		if (bitmap->InitCheck() != B_OK)
			return false;
		op->bitmap = bitmap;
	}
	archive.MakeEmpty();
	if (in.Archive(&archive))
		op->shape = std::make_shared<BShape>(&archive);
	if (in.Failed())
		return false;
	bool needsBitmap = op->kind == kPictureDrawBitmapAt || op->kind == kPictureDrawBitmapIn
		|| op->kind == kPictureDrawBitmapFromTo;
	bool needsShape = op->kind == kPictureStrokeShape || op->kind == kPictureFillShape;
	return (op->bitmap != NULL) == needsBitmap && (op->shape != NULL) == needsShape;
}

} // namespace

std::string
write_picture(const std::vector<PictureOp>& ops)
{
	Writer payload;
	payload.U32((uint32)ops.size());
	for (const PictureOp& op : ops)
		write_op(payload, op);
	Writer out;
	out.Bytes(kMagic, sizeof(kMagic));
	out.U32(kVersion);
	out.U32((uint32)payload.Out().size());
	out.Out() += payload.Out();
	return std::move(out.Out());
}

status_t
read_picture(const void* data, size_t size, std::vector<PictureOp>* ops)
{
	Reader in(data, size);
	char magic[4];
	if (!in.Bytes(magic, sizeof(magic)) || memcmp(magic, kMagic, sizeof(kMagic)) != 0
		|| in.U32() != kVersion || in.U32() != size - kHeaderSize || in.Failed())
		return B_BAD_DATA;
	uint32 count = in.U32();
	std::vector<PictureOp> read;
	for (uint32 i = 0; i < count; i++) {
		PictureOp op;
		if (!read_op(in, &op))
			return B_BAD_DATA;
		read.push_back(std::move(op));
	}
	if (in.Failed() || !in.AtEnd())
		return B_BAD_DATA;
	*ops = std::move(read);
	return B_OK;
}

} // namespace BPrivate

BPicture::BPicture() : fData(new PictureData), fInit(B_OK) {}

BPicture::BPicture(const BPicture& other)
	: BArchivable(), fData(new PictureData), fInit(other.fInit)
{
	fData->ops = other.fData->ops;
}

BPicture::BPicture(BMessage* archive)
	: BArchivable(archive), fData(new PictureData), fInit(B_BAD_VALUE)
{
	const void* data;
	ssize_t size;
	if (archive != NULL && archive->FindData("_data", B_RAW_TYPE, &data, &size) == B_OK)
		fInit = BPrivate::read_picture(data, (size_t)size, &fData->ops);
}

BPicture::~BPicture()
{
	delete fData;
}

BPicture&
BPicture::operator=(const BPicture& other)
{
	if (this != &other) {
		fData->ops = other.fData->ops;
		fInit = other.fInit;
	}
	return *this;
}

status_t
BPicture::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status != B_OK)
		return status;
	std::string bytes = BPrivate::write_picture(fData->ops);
	return into->AddData("_data", B_RAW_TYPE, bytes.data(), (ssize_t)bytes.size());
}

BArchivable*
BPicture::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BPicture"))
		return NULL;
	BPicture* picture = new BPicture(archive);
	if (picture->InitCheck() != B_OK) {
		delete picture;
		return NULL;
	}
	return picture;
}

status_t
BPicture::Flatten(BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::string bytes = BPrivate::write_picture(fData->ops);
	return stream->WriteExactly(bytes.data(), bytes.size());
}

status_t
BPicture::Unflatten(BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	uint8 header[BPrivate::kHeaderSize];
	status_t status = stream->ReadExactly(header, sizeof(header));
	if (status != B_OK)
		return status == B_PARTIAL_READ ? B_BAD_DATA : status;
	uint32 length = header[8] | (header[9] << 8) | (header[10] << 16) | ((uint32)header[11] << 24);
	if (memcmp(header, BPrivate::kMagic, sizeof(BPrivate::kMagic)) != 0
		|| length > BPrivate::kMaxPayload)
		return B_BAD_DATA;
	// Read as it comes, so that a length that lies costs no more than the stream holds.
	std::string bytes((const char*)header, sizeof(header));
	char chunk[65536];
	while (bytes.size() < sizeof(header) + length) {
		size_t want = sizeof(header) + length - bytes.size();
		ssize_t got = stream->Read(chunk, want < sizeof(chunk) ? want : sizeof(chunk));
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			return B_BAD_DATA;
		bytes.append(chunk, (size_t)got);
	}
	status = BPrivate::read_picture(bytes.data(), bytes.size(), &fData->ops);
	if (status == B_OK)
		fInit = B_OK;
	return status;
}

status_t
BPicture::InitCheck() const
{
	return fInit;
}

int32
BPicture::CountOperations() const
{
	return (int32)fData->ops.size();
}
