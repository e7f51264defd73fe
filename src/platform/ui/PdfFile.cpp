/*
 * Has the PDF printed into a memory buffer and replaces the target file only with finished bytes,
 * so printing no page leaves that file untouched.
 */
#include "platform/ui/PdfFile.h"

#include "platform/AtomicFile.h"
#include "platform/ui/LocalFileNames.h"

#include <QBuffer>
#include <QPdfWriter>

namespace tavrine {

bool writePdf(const QString& path, const QString& title, const std::function<int(QPdfWriter&)>& print) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        // Destroying the writer completes the PDF, so this scope ends before the buffer is read.
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setResolution(300);
        pages = print(writer);
    }
    const QByteArray& bytes = pdf.data();
    return pages > 0 &&
           replaceFileAtomically(bytesOfFileName(path).toStdString(),
                                 std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) == 0;
}

} // namespace tavrine
