#include "model/library/LibraryValues.h"

#include "core/Localization.h"
#include "model/library/LabelNames.h"
#include "model/library/LibraryItem.h"

namespace qf {

namespace {

bool isJpegExtension(QStringView ext) {
    return ext.compare(u"jpg", Qt::CaseInsensitive) == 0 || ext.compare(u"jpeg", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<PhotoFlag> photoFlagFromRaw(long long raw) {
    if (raw == -1) return PhotoFlag::rejected;
    if (raw == 1) return PhotoFlag::picked;
    return std::nullopt;
}

QString label(ColorLabel c) {
    switch (c) {
    case ColorLabel::red: return qfTr("Đỏ");
    case ColorLabel::yellow: return qfTr("Vàng");
    case ColorLabel::green: return qfTr("Xanh lá");
    case ColorLabel::blue: return qfTr("Xanh dương");
    case ColorLabel::purple: return qfTr("Tím");
    }
    return {};
}

QString title(ColorLabel c) {
    const std::optional<QString> meaning = LabelNames::shared().name(c);
    if (!meaning) return label(c);
    return label(c) + QStringLiteral(" \u2014 ") + *meaning;
}

LabelRgb color(ColorLabel c) {
    switch (c) {
    case ColorLabel::red: return {0.92, 0.30, 0.28};
    case ColorLabel::yellow: return {0.95, 0.80, 0.25};
    case ColorLabel::green: return {0.35, 0.75, 0.40};
    case ColorLabel::blue: return {0.30, 0.55, 0.95};
    case ColorLabel::purple: return {0.65, 0.40, 0.90};
    }
    return {0, 0, 0};
}

std::optional<int> shortcutDigit(ColorLabel c) {
    if (c == ColorLabel::purple) return std::nullopt;
    return 6 + orderIndex(c);
}

QString label(FlagFilter f) {
    switch (f) {
    case FlagFilter::all: return qfTr("Mọi cờ");
    case FlagFilter::picked: return qfTr("Đã chọn");
    case FlagFilter::notRejected: return qfTr("Trừ ảnh loại");
    case FlagFilter::rejected: return qfTr("Bị loại");
    case FlagFilter::unflagged: return qfTr("Chưa đánh cờ");
    }
    return {};
}

QString label(FileKindFilter f) {
    switch (f) {
    case FileKindFilter::all: return qfTr("Mọi loại tệp");
    case FileKindFilter::raw: return qfTr("RAW");
    case FileKindFilter::jpeg: return qfTr("JPEG");
    case FileKindFilter::other: return qfTr("TIFF, PNG, HEIC");
    }
    return {};
}

QString label(EditFilter f) {
    switch (f) {
    case EditFilter::all: return qfTr("Mọi ảnh");
    case EditFilter::edited: return qfTr("Đã chỉnh");
    case EditFilter::unedited: return qfTr("Chưa chỉnh");
    }
    return {};
}

QString label(LibrarySort s) {
    switch (s) {
    case LibrarySort::name: return qfTr("Tên tệp");
    case LibrarySort::captureTime: return qfTr("Giờ chụp");
    case LibrarySort::rating: return qfTr("Số sao");
    case LibrarySort::edited: return qfTr("Đã chỉnh trước");
    case LibrarySort::flag: return qfTr("Cờ (chọn trước, loại sau)");
    case LibrarySort::label: return qfTr("Nhãn màu");
    }
    return {};
}

bool accepts(FlagFilter filter, std::optional<PhotoFlag> flag) {
    switch (filter) {
    case FlagFilter::all: return true;
    case FlagFilter::picked: return flag == PhotoFlag::picked;
    case FlagFilter::notRejected: return flag != PhotoFlag::rejected;
    case FlagFilter::rejected: return flag == PhotoFlag::rejected;
    case FlagFilter::unflagged: return !flag.has_value();
    }
    return true;
}

bool accepts(FileKindFilter filter, const LibraryItem& item) {
    switch (filter) {
    case FileKindFilter::all: return true;
    case FileKindFilter::raw: return item.isRAW;
    case FileKindFilter::jpeg: return isJpegExtension(item.extension());
    case FileKindFilter::other: return !item.isRAW && !isJpegExtension(item.extension());
    }
    return true;
}

bool accepts(RatingOp op, int stars, int threshold) {
    switch (op) {
    case RatingOp::atLeast: return stars >= threshold;
    case RatingOp::exactly: return stars == threshold;
    case RatingOp::atMost: return stars <= threshold;
    }
    return true;
}

}  // namespace qf
