/*
 * Hands out the five category model sets, each built on first use and never freed, and finds a
 * model's category by asking those sets in kCategorySetLookupOrder.
 */
#include "aircraft/ac_category.h"

#include "aircraft/ac_category_record.h"
#include "aircraft/code_tables.h"

namespace mrw {

namespace {

ModelSet& lf_newSet() {
    return *new ModelSet();
}  // never destroyed: see the header

}  // namespace

std::string_view gf_categoryName(AcCategory category) {
    return gf_acCategoryRecord(category).name;
}

ModelSet& g_largeModelSet() {
    static ModelSet& set = lf_newSet();
    return set;
}

ModelSet& g_heavyModelSet() {
    static ModelSet& set = lf_newSet();
    return set;
}

ModelSet& g_buzjetModelSet() {
    static ModelSet& set = lf_newSet();
    return set;
}

ModelSet& g_highPerfModelSet() {
    static ModelSet& set = lf_newSet();
    return set;
}

ModelSet& g_rotorcraftModelSet() {
    static ModelSet& set = lf_newSet();
    return set;
}

AcCategory gf_acCategory(CodeIndex model) {
    for (const AcCategory category : kCategorySetLookupOrder) {
        // Every category in the lookup order has a data section (checked by static_assert), so
        // modelSet is never null here; a model in two sets takes the earlier one.
        if (gf_acCategoryRecord(category).modelSet().contains(model)) return category;
    }
    return kUnlistedCategory;
}

AcCategory gf_acCategoryOfCode(std::string_view modelCode) {
    return gf_acCategory(gf_modelIndex(modelCode));
}

}  // namespace mrw
