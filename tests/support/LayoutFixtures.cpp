/*
 * Serialises form specs into one little-endian record whose tables hold 16-bit offsets counted
 * from the start of the record. Each table is reserved with zeros first, and its entries are
 * patched once the place of the data they point to is known.
 */
#include "tests/support/LayoutFixtures.h"

namespace testing_support
{

namespace
{

// Overwrites two bytes that must already exist and keeps the low 16 bits of the value, so offsets
// hold up to 65535.
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Append16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

std::vector<uint8_t> MakeLayoutRecord(const std::vector<FormEntrySpec>& forms)
{
    std::vector<uint8_t> bytes(2 + 4 * forms.size());
    Put16(bytes, 0, static_cast<uint32_t>(forms.size()));
    for (size_t i = 0; i < forms.size(); ++i)
    {
        const FormEntrySpec& form = forms[i];
        // The offset is the current end, so it is taken before the resize. With one form, kind and
        // item, the kind table starts at 6, the layout at 12, and the record ends at 28.
        Put16(bytes, 2 + 4 * i, static_cast<uint32_t>(bytes.size()));
        Put16(bytes, 4 + 4 * i, form.formId);
        const size_t nKindTable = bytes.size();
        bytes.resize(nKindTable + 2 + 4 * form.kinds.size());
        Put16(bytes, nKindTable, static_cast<uint32_t>(form.kinds.size()));
        for (size_t j = 0; j < form.kinds.size(); ++j)
        {
            const KindLayoutSpec& layout = form.kinds[j];
            Put16(bytes, nKindTable + 2 + 4 * j, static_cast<uint32_t>(bytes.size()));
            Put16(bytes, nKindTable + 4 + 4 * j, layout.kind);
            Append16(bytes, layout.width);
            Append16(bytes, layout.height);
            Append16(bytes, static_cast<uint32_t>(layout.items.size()));
            for (const LayoutItemSpec& item : layout.items)
            {
                for (uint16_t value : {item.key, item.x, item.y, item.w, item.h})
                    Append16(bytes, value);
            }
        }
    }
    return bytes;
}

} // namespace testing_support
