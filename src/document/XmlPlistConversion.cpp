#include "document/XmlPlistConversion.h"

#include <plist/plist.h>

#include <cstdlib>
#include <vector>

#include "document/BinaryPlistWriter.h"

namespace tavrine {

namespace {

using Ref = BinaryPlistWriter::Ref;

class Converter {
public:
    Ref convert(plist_t node);
    BinaryPlistWriter out;

private:
    Ref convertDict(plist_t node);
};

Ref Converter::convert(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return out.boolean(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return out.integer(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return out.real(value);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return out.date(sec + usec / 1e6);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return out.data(std::string_view(bytes ? bytes : "", bytes ? length : 0));
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return out.string(std::string_view(text ? text : "", text ? length : 0));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return out.uid(value);
    }
    case PLIST_ARRAY: {
        std::vector<Ref> members;
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (plist_t item = nullptr; it;) {
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            members.push_back(convert(item));
        }
        free(it);
        return out.array(members);
    }
    case PLIST_DICT:
        return convertDict(node);
    default:
        return out.string("");
    }
}

Ref Converter::convertDict(plist_t node) {
    plist_t spelledUid = plist_dict_get_size(node) == 1 ? plist_dict_get_item(node, "CF$UID") : nullptr;
    if (PLIST_IS_UINT(spelledUid)) {
        uint64_t value = 0;
        plist_get_uint_val(spelledUid, &value);
        return out.uid(value);
    }
    std::vector<Ref> keys, values;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        if (!value) {
            free(key);
            break;
        }
        keys.push_back(out.string(key ? key : ""));
        free(key);
        values.push_back(convert(value));
    }
    free(it);
    return out.dict(keys, values);
}

} // namespace

std::optional<std::string> binaryFromXml(std::string_view xml, const PlistLimits& limits,
                                         std::string& reason) {
    if (auto refusal = checkXmlPlistDepth(xml, limits)) {
        reason = *refusal;
        return std::nullopt;
    }
    plist_t tree = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &tree);
    if (!tree) {
        reason = "The file is not a readable property list.";
        return std::nullopt;
    }
    Converter converter;
    const Ref top = converter.convert(tree);
    std::string binary = converter.out.finish(top);
    plist_free(tree);
    return binary;
}

} // namespace tavrine
