// WindowsPageFormatZRQ: one paper form of the spooler's table (name, paper size, printable
// area and the level-2 display name) in host values.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>

#include "bridge/call_boundary.h"
#include "bridge/rb_text.h"
#include "printers/page_format_rules.h"
#include "runtime/class_descriptor.h"

// Lengths in thousandths of a millimetre, as the spooler's records hold them.
struct PageFormatData {
  HostInteger mode;  // the record level the object came from or goes to (0 in a new object)
  HostInteger flags;
  HostString name;
  HostInteger sizeWidth;
  HostInteger sizeHeight;
  FormArea area;
  HostString keyword;
  HostInteger stringType;
  HostString muiDll;
  HostInteger resourceId;
  HostString displayName;
  HostInteger langId;
};
static_assert(sizeof(PageFormatData) == 17 * kWord);

extern ClassDescriptor PageFormatClass;

// No error properties and no methods: its setters only store.
struct PageFormatCalls : CallsOf<PageFormatData, PageFormatClass, QuietEndings> {};
PageFormatCalls CallPolicy(PageFormatData*);

// A new form object from one record, or nil for a null record or when the host makes none.
HostObject FormFromRecord1(const FORM_INFO_1W* record);
HostObject FormFromRecord2(const FORM_INFO_2W* record);

// The record AddFormW or SetFormW gets for a form object: level 2 for an object whose Mode
// is 2, else level 1. The texts it points at live as long as this.
class FormRecordFromObject {
 public:
  FormRecordFromObject(HostObject form, FormCall call);
  FormRecordFromObject(const FormRecordFromObject&) = delete;
  FormRecordFromObject& operator=(const FormRecordFromObject&) = delete;

  DWORD Level() const { return level_; }
  BYTE* Record() { return reinterpret_cast<BYTE*>(&record_); }
  // True, after raising, when a text of the form could not be copied.
  bool Failed() const { return RaiseIfFailed({&name_, &keyword_, &muiDll_, &displayName_}); }
  // Whether every number the program set fits its field of the record (LONGs, DWORDs; the
  // language is the low 16 bits, as documented): a form that does not goes to no call.
  bool Fits() const;

 private:
  const PageFormatData& data_;
  rbText name_, keyword_, muiDll_, displayName_;
  FORM_INFO_2W record_{};  // a level-1 record is its first part
  DWORD level_;
};
