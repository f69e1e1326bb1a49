// A fixture of the marking tests: a PDF page given a filled signature field, as a digitally
// signed document has (rewriting such a file breaks its signature).
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

inline void assina(QPDFObjectHandle p) {
  QPDF& pdf = *p.getOwningQPDF();
  QPDFObjectHandle campo = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /FT /Sig /T (Approval) /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /V << /Type /Sig "
      "/Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <00> /ByteRange [0 1 2 "
      "3] >> >>"));
  campo.replaceKey("/P", p);
  p.replaceKey("/Annots", QPDFObjectHandle::newArray({campo}));
  pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /SigFlags 3 >>"));
  pdf.getRoot().getKey("/AcroForm").replaceKey("/Fields", QPDFObjectHandle::newArray({campo}));
}
