// A setup package's tar stream (after gzip), listed before anything is
// unpacked: a listing that passes holds only names inside the package.
#include "FuzzSupport.h"

#include "install/PackageListing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    // Fed in uneven pieces, as the inflater hands them on.
    PackageListing listing;
    size_t at = 0;
    size_t piece = 1;
    bool fed = true;
    while (fed && at < size) {
        const size_t n = std::min(piece, size - at);
        fed = listing.feed(reinterpret_cast<const char *>(data) + at, qint64(n));
        at += n;
        piece = piece * 3 % 1021 + 1;
    }
    if (!fed || !listing.finish()) {
        if (listing.problem().isEmpty())
            FuzzSupport::fail("a refusal without its reason");
        return 0;
    }
    qint64 total = 0;
    for (const PackageListing::Member &member : listing.members()) {
        if (member.name.isEmpty() || member.name.startsWith(QLatin1Char('/')) || member.name.endsWith(QLatin1Char('/')))
            FuzzSupport::fail("a member name that is empty, absolute or a bare folder mark");
        for (const QString &part : member.name.split(QLatin1Char('/'))) {
            if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
                FuzzSupport::fail("a member name that leaves the package");
        }
        if (member.size < 0)
            FuzzSupport::fail("a member of negative size");
        total += member.size;
    }
    if (total > PackageListing::kMaxUnpackedBytes || listing.members().size() > PackageListing::kMaxMembers)
        FuzzSupport::fail("a listing past its caps");
    return 0;
}
