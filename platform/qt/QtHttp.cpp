#include "platform/qt/QtHttp.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <vector>

namespace platform {

bool TQtHttpTransport::Get(const THttpRequest& request, const std::function<bool(const THttpResponseHead&)>& head,
                           const std::function<bool(const char*, std::size_t)>& body, AnsiString& error) {
  QNetworkAccessManager manager;
  if (request.Direct) manager.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest qrequest(QUrl(QString::fromStdString(request.Url)));
  qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  qrequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quorvell 1.6"));
  qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (request.RangeStart > 0)
    qrequest.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(static_cast<qint64>(request.RangeStart)) + "-");
  if (!request.ExtraCaFile.empty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(request.ExtraCaFile)));
    qrequest.setSslConfiguration(ssl);
  }
  QNetworkReply* reply = manager.get(qrequest);
  QEventLoop loop;
  QTimer stall;
  stall.setSingleShot(true);
  stall.setInterval(request.StallTimeoutMs);
  std::vector<char> buffer(1 << 20);
  bool headSeen = false;
  bool stopped = false;
  bool stalled = false;
  const auto deliver = [&] {
    if (stopped) return;
    if (!headSeen) {
      if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) return;
      headSeen = true;
      THttpResponseHead h;
      h.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      bool number = false;
      const qint64 length = reply->rawHeader("Content-Length").toLongLong(&number);
      h.ContentLength = reply->hasRawHeader("Content-Length") && number && length >= 0 ? length : -1;
      h.ContentRange = reply->rawHeader("Content-Range").toStdString();
      if (!head(h)) {
        stopped = true;
        reply->abort();
        return;
      }
    }
    // One buffer for the whole request: each chunk is read into it and handed on as it is.
    while (reply->bytesAvailable() > 0) {
      const qint64 got = reply->read(buffer.data(), static_cast<qint64>(buffer.size()));
      if (got <= 0) break;
      if (!body(buffer.data(), static_cast<std::size_t>(got))) {
        stopped = true;
        reply->abort();
        return;
      }
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
    stall.start();
    deliver();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, [&] {
    stall.start();
    deliver();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&stall, &QTimer::timeout, [&] {
    stalled = true;
    reply->abort();
  });
  stall.start();
  if (!reply->isFinished()) loop.exec();
  deliver();
  // An HTTP error status is an answer (Head judged it); anything else Qt reports is a failure.
  const int e = reply->error();
  const bool statusError = headSeen && ((e >= 201 && e <= 299) || (e >= 401 && e <= 499));
  const bool ok = !stopped && !stalled && headSeen && (e == QNetworkReply::NoError || statusError);
  if (!ok)
    error = stalled ? AnsiString("the server stopped answering") : reply->errorString().toStdString();
  reply->deleteLater();
  return ok;
}

}  // namespace platform
