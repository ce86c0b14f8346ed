<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
  <context>
    <name>Quillframe</name>
    <message>
      <source> (đã sửa)</source>
      <translation> (fixed)</translation>
    </message>
    <message>
      <source> Bỏ qua: </source>
      <translation> Skipped: </translation>
    </message>
    <message>
      <source> File RAW không có ảnh JPEG của máy, nên dùng màu trung tính.</source>
      <translation> The RAW file holds no camera JPEG, so neutral colours are used.</translation>
    </message>
    <message>
      <source> Không đọc được: </source>
      <translation> Could not read: </translation>
    </message>
    <message>
      <source> Màu gốc lấy theo màu máy ảnh, học từ ảnh JPEG máy nhúng trong file RAW (khớp </source>
      <translation> Base colours follow the camera's look, learned from the JPEG embedded in the RAW file (match </translation>
    </message>
    <message>
      <source> Sắc độ %.0f°.</source>
      <translation> Hue %.0f°.</translation>
    </message>
    <message>
      <source> kèm cách chỉnh AI.</source>
      <translation> with the AI editing request.</translation>
    </message>
    <message>
      <source> Độ sáng da %.0f%% (đẹp nhất khoảng 45–65%%).</source>
      <translation> Skin brightness %.0f%% (best around 45–65%%).</translation>
    </message>
    <message>
      <source> Độ sáng giữa ảnh %.0f%%.</source>
      <translation> Midtone brightness %.0f%%.</translation>
    </message>
    <message>
      <source>%@ (chuẩn %@)</source>
      <translation>%@ (base %@)</translation>
    </message>
    <message>
      <source>%@ · bão hòa</source>
      <translation>%@ · saturation</translation>
    </message>
    <message>
      <source>%@ · sắc độ</source>
      <translation>%@ · hue</translation>
    </message>
    <message>
      <source>%@ · độ sáng</source>
      <translation>%@ · luminance</translation>
    </message>
    <message>
      <source>%@ ảnh trắng xóa, mất chi tiết (thường là trời, áo trắng, đèn).</source>
      <translation>%@ of the photo is pure white with no detail (usually sky, white clothes, lights).</translation>
    </message>
    <message>
      <source>%@ ảnh đen đặc, mất chi tiết.</source>
      <translation>%@ of the photo is solid black with no detail.</translation>
    </message>
    <message>
      <source>%lld</source>
      <translation>%lld</translation>
    </message>
    <message>
      <source>%lld × %lld</source>
      <translation>%lld × %lld</translation>
    </message>
    <message>
      <source>%lld ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</source>
      <translation>%lld photos · Tap a photo to view it full size; touch and hold it to save it to your device.</translation>
    </message>
    <message>
      <source>%lld ảnh · bản xem thử · %@</source>
      <translation>%lld photos · proof sheet · %@</translation>
    </message>
    <message>
      <source>%lld ảnh, %lld loạt chụp: %lld ảnh tốt nhất; %lld ảnh có lỗi (%lld nhắm mắt, %lld mờ nét).</source>
      <translation>%lld photos, %lld bursts: %lld best photos; %lld photos with faults (%lld eyes closed, %lld blurry).</translation>
    </message>
    <message>
      <source>%lld ảnh. Người dùng cùng mạng Wi-Fi quét mã bằng camera điện thoại để xem và lưu ảnh. Ảnh chỉ được chia sẻ khi máy này đang mở Quillframe và chưa bấm Dừng.</source>
      <translation>%lld photos. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed.</translation>
    </message>
    <message>
      <source>(bản sao)</source>
      <translation>(copy)</translation>
    </message>
    <message>
      <source>(tương đương %@ mm)</source>
      <translation>(%@ mm equivalent)</translation>
    </message>
    <message>
      <source>, dịu hơn chút</source>
      <translation>, a little softer</translation>
    </message>
    <message>
      <source>, khuôn mặt sáng hơn</source>
      <translation>, brighter faces</translation>
    </message>
    <message>
      <source>, mát hơn chút</source>
      <translation>, a little cooler</translation>
    </message>
    <message>
      <source>, đậm hơn chút</source>
      <translation>, a little bolder</translation>
    </message>
    <message>
      <source>, ấm hơn chút</source>
      <translation>, a little warmer</translation>
    </message>
    <message>
      <source>100%</source>
      <translation>100%</translation>
    </message>
    <message>
      <source>1080 px (mạng xã hội)</source>
      <translation>1080 px (social media)</translation>
    </message>
    <message>
      <source>2 : 3 (dọc)</source>
      <translation>2 : 3 (portrait)</translation>
    </message>
    <message>
      <source>2026-10-29, hoặc chỉ năm 1968</source>
      <translation>2026-10-29, or just the year 1968</translation>
    </message>
    <message>
      <source>2048 px</source>
      <translation>2048 px</translation>
    </message>
    <message>
      <source>3 : 4 (dọc)</source>
      <translation>3 : 4 (portrait)</translation>
    </message>
    <message>
      <source>3000 px</source>
      <translation>3000 px</translation>
    </message>
    <message>
      <source>4 : 5 (dọc)</source>
      <translation>4 : 5 (portrait)</translation>
    </message>
    <message>
      <source>4096 px</source>
      <translation>4096 px</translation>
    </message>
    <message>
      <source>9 : 16 (dọc)</source>
      <translation>9 : 16 (portrait)</translation>
    </message>
    <message>
      <source>AI</source>
      <translation>AI</translation>
    </message>
    <message>
      <source>AI nhận xét: </source>
      <translation>AI advice: </translation>
    </message>
    <message>
      <source>AI so lần cuối: bản gốc đẹp hơn, giữ ảnh gốc. </source>
      <translation>AI final comparison: the original looks better, keeping the original. </translation>
    </message>
    <message>
      <source>AI so lần cuối: giao bản đã chỉnh. </source>
      <translation>AI final comparison: delivering the edit. </translation>
    </message>
    <message>
      <source>AI trên máy không chạy được trên máy tính này.</source>
      <translation>On-device AI cannot run on this computer.</translation>
    </message>
    <message>
      <source>AI trên máy không trả lời. Thử lại, hoặc chọn mô hình nhỏ hơn ở nút bánh răng.</source>
      <translation>The on-device AI is not answering. Try again, or choose a smaller model with the gear button.</translation>
    </message>
    <message>
      <source>AI trên máy này</source>
      <translation>On-device AI</translation>
    </message>
    <message>
      <source>AI trên máy này (không cần mạng)</source>
      <translation>AI on this computer (no network needed)</translation>
    </message>
    <message>
      <source>AI trả lời không đúng dạng.</source>
      <translation>The AI's reply is not in the right form.</translation>
    </message>
    <message>
      <source>AI từ chối yêu cầu này.</source>
      <translation>The AI declined this request.</translation>
    </message>
    <message>
      <source>AI từ chối yêu cầu này: %@</source>
      <translation>The AI declined this request: %@</translation>
    </message>
    <message>
      <source>AI tự chỉnh: </source>
      <translation>AI edit: </translation>
    </message>
    <message>
      <source>AI đã xong.</source>
      <translation>The AI is done.</translation>
    </message>
    <message>
      <source>Biểu tượng</source>
      <translation>Icons</translation>
    </message>
    <message>
      <source>Bù sáng</source>
      <translation>Exposure compensation</translation>
    </message>
    <message>
      <source>Bước AI thất bại (%@).</source>
      <translation>The AI step failed (%@).</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản %@. Tải và cài bản mới ngay bây giờ?</source>
      <translation>You are using version %@. Download and install the new version now?</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản mới nhất</source>
      <translation>You’re up to date</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản mới nhất (%@).</source>
      <translation>You are using the latest version (%@).</translation>
    </message>
    <message>
      <source>BẢN: </source>
      <translation>SNAPSHOT: </translation>
    </message>
    <message>
      <source>Bản %lld</source>
      <translation>Snapshot %lld</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).</source>
      <translation>The edit has too many %1 (%2, at most %3).</translation>
    </message>
    <message>
      <source>Bản cài này được làm khi chưa có địa chỉ máy chủ cập nhật. </source>
      <translation>This copy was built without an update server address. </translation>
    </message>
    <message>
      <source>Bản cập nhật lớn hơn mức cho phép nên không được tải.</source>
      <translation>The update is larger than allowed, so it was not downloaded.</translation>
    </message>
    <message>
      <source>Bản mới được dùng từ lần mở ứng dụng tới.</source>
      <translation>The new version is used the next time you open the app.</translation>
    </message>
    <message>
      <source>Bản này chưa bật tự cập nhật</source>
      <translation>Automatic updates are off in this copy</translation>
    </message>
    <message>
      <source>Bản quyền</source>
      <translation>Copyright</translation>
    </message>
    <message>
      <source>Bản tải về không đúng kích thước đã công bố nên đã bị bỏ.</source>
      <translation>The download does not have the announced size, so it was discarded.</translation>
    </message>
    <message>
      <source>Bản tự lưu của dự án “%@” không đọc được (%@); bản này được giữ lại ở “%@”.</source>
      <translation>The autosaved copy of project “%@” could not be read (%@); it has been kept at “%@”.</translation>
    </message>
    <message>
      <source>Bản đang dùng vẫn giữ nguyên.</source>
      <translation>The installed version is unchanged.</translation>
    </message>
    <message>
      <source>Bảng phím tắt này</source>
      <translation>This shortcut table</translation>
    </message>
    <message>
      <source>Bảng xem thử %lld ảnh</source>
      <translation>Proof sheet of %lld photos</translation>
    </message>
    <message>
      <source>Bảng xem thử PDF…</source>
      <translation>PDF Proof Sheet…</translation>
    </message>
    <message>
      <source>Bấm (hoặc Enter) để chọn thư mục và tên tệp, rồi xuất ảnh</source>
      <translation>Click (or press Enter) to choose a folder and file name, then export the photo</translation>
    </message>
    <message>
      <source>Bấm Nắn thẳng tự động</source>
      <translation>Click Auto straighten</translation>
    </message>
    <message>
      <source>Bấm đúp hoặc chụm hai ngón tay để phóng to cả hai ảnh cùng chỗ; kéo để di chuyển, bấm đúp lần nữa để xem cả ảnh.</source>
      <translation>Double-click or pinch to zoom both photos at the same spot; drag to move, double-click again to see the whole photo.</translation>
    </message>
    <message>
      <source>Bấm để chép địa chỉ trang ảnh, rồi dán gửi qua tin nhắn cho người cùng mạng Wi-Fi.</source>
      <translation>Click to copy the gallery address, then paste it into a message to people on the same Wi-Fi network.</translation>
    </message>
    <message>
      <source>Bấm để chọn một ảnh hoặc cả thư mục ảnh (⌘O). Cũng có thể kéo thả ảnh vào đây.</source>
      <translation>Click to choose a photo or a whole folder of photos (⌘O). You can also drag photos here.</translation>
    </message>
    <message>
      <source>Bấm để hủy việc chuẩn bị ảnh và đóng bảng này.</source>
      <translation>Click to cancel preparing the photos and close this sheet.</translation>
    </message>
    <message>
      <source>Bấm để mở trang ảnh trong trình duyệt của máy này, xem trước như trên điện thoại.</source>
      <translation>Click to open the gallery in this computer’s browser and preview it as a phone would show it.</translation>
    </message>
    <message>
      <source>Bấm để tắt chia sẻ. Điện thoại sẽ không xem được ảnh nữa.</source>
      <translation>Click to stop sharing. Phones will no longer be able to see the photos.</translation>
    </message>
    <message>
      <source>Bấm để đóng bảng này (Return). Ảnh vẫn tiếp tục được chia sẻ.</source>
      <translation>Click to close this sheet (Return). The photos stay shared.</translation>
    </message>
    <message>
      <source>Bấm để đóng bảng này.</source>
      <translation>Click to close this sheet.</translation>
    </message>
    <message>
      <source>Bầu trời</source>
      <translation>Sky</translation>
    </message>
    <message>
      <source>Bật cọ xóa vết  (Q)</source>
      <translation>Turn On Healing Brush  (Q)</translation>
    </message>
    <message>
      <source>Bật để thu nhỏ ảnh xuất theo cạnh dài; tắt để giữ nguyên kích thước</source>
      <translation>Turn on to shrink the exported photo by its long edge; off keeps the full size</translation>
    </message>
    <message>
      <source>Bật/tắt cọ xóa vết</source>
      <translation>Healing brush on/off</translation>
    </message>
    <message>
      <source>Bị loại</source>
      <translation>Rejected</translation>
    </message>
    <message>
      <source>Bỏ chọn</source>
      <translation>Deselect</translation>
    </message>
    <message>
      <source>Bỏ lớp</source>
      <translation>Remove layer</translation>
    </message>
    <message>
      <source>Bỏ mọi bộ lọc</source>
      <translation>Clear All Filters</translation>
    </message>
    <message>
      <source>Bộ máy AI dừng đột ngột. </source>
      <translation>The AI engine stopped unexpectedly. </translation>
    </message>
    <message>
      <source>Bộ máy AI dừng đột ngột. Chi tiết: %@</source>
      <translation>The AI engine stopped unexpectedly. Details: %@</translation>
    </message>
    <message>
      <source>Bộ máy AI khởi động quá lâu.</source>
      <translation>The AI engine is taking too long to start.</translation>
    </message>
    <message>
      <source>Cam</source>
      <translation>Orange</translation>
    </message>
    <message>
      <source>Chi tiết (làm nét, giảm nhiễu, ống kính)</source>
      <translation>Detail (sharpening, noise reduction, lens)</translation>
    </message>
    <message>
      <source>Chia ba</source>
      <translation>Thirds</translation>
    </message>
    <message>
      <source>Chia sẻ qua Wi-Fi bằng mã QR…</source>
      <translation>Share over Wi-Fi with a QR Code…</translation>
    </message>
    <message>
      <source>Chia sẻ ảnh qua Wi-Fi</source>
      <translation>Share Photos over Wi-Fi</translation>
    </message>
    <message>
      <source>Chia đôi</source>
      <translation>Split</translation>
    </message>
    <message>
      <source>Chuẩn bị %lld ảnh để chia sẻ qua Wi-Fi</source>
      <translation>Preparing %lld photos for sharing over Wi-Fi</translation>
    </message>
    <message>
      <source>Chân dung</source>
      <translation>Portrait</translation>
    </message>
    <message>
      <source>Chân dung tự động</source>
      <translation>Auto Portrait</translation>
    </message>
    <message>
      <source>Chép / dán chỉnh sửa</source>
      <translation>Copy / paste edits</translation>
    </message>
    <message>
      <source>Chép chỉnh sửa</source>
      <translation>Copy Edits</translation>
    </message>
    <message>
      <source>Chép ảnh từ thẻ nhớ vào kho ảnh: mỗi ngày một thư mục theo tên sự kiện, bỏ qua ảnh đã chép, có thể chép thêm bản dự phòng (⌃⌘I).</source>
      <translation>Copy photos from a memory card into the library: one folder per day named after the event, photos already copied are skipped, and a backup copy can be made too (⌃⌘I).</translation>
    </message>
    <message>
      <source>Chú thích</source>
      <translation>Caption</translation>
    </message>
    <message>
      <source>Chưa bật</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>Chưa chia sẻ được.</source>
      <translation>Nothing could be shared.</translation>
    </message>
    <message>
      <source>Chưa chỉnh</source>
      <translation>Unedited</translation>
    </message>
    <message>
      <source>Chưa có khóa API của Anthropic. Bấm nút bánh răng trong Trợ lý AI để dán khóa.</source>
      <translation>No Anthropic API key yet. Click the gear button in the AI Assistant to paste a key.</translation>
    </message>
    <message>
      <source>Chưa lưu</source>
      <translation>Not saved</translation>
    </message>
    <message>
      <source>Chưa tải mô hình AI về máy. Mở cài đặt Trợ lý AI để tải.</source>
      <translation>No AI model has been downloaded yet. Open the AI Assistant settings to download one.</translation>
    </message>
    <message>
      <source>Chưa đánh cờ</source>
      <translation>Unflagged</translation>
    </message>
    <message>
      <source>Chưa đẩy thẻ ra được (có chương trình khác đang mở thẻ). Hãy đẩy thẻ trong trình quản lý tệp.</source>
      <translation>The card could not be ejected (another program is using it). Eject it in the file manager.</translation>
    </message>
    <message>
      <source>Chấm sao / bỏ sao</source>
      <translation>Rate / remove rating</translation>
    </message>
    <message>
      <source>Chất lượng</source>
      <translation>Quality</translation>
    </message>
    <message>
      <source>Chỉ người</source>
      <translation>People only</translation>
    </message>
    <message>
      <source>Chỉnh chuyên gia %lld ảnh</source>
      <translation>Expert edit of %lld photos</translation>
    </message>
    <message>
      <source>Chỉnh dải màu Cam trong Trộn màu</source>
      <translation>Adjust the Orange band in the Color Mixer</translation>
    </message>
    <message>
      <source>Chỉnh khác</source>
      <translation>Other adjustments</translation>
    </message>
    <message>
      <source>Chỉnh sáng theo khuôn mặt: phơi sáng %@</source>
      <translation>Expose for the faces: exposure %@</translation>
    </message>
    <message>
      <source>Chỉnh sửa</source>
      <translation>Edit</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (AI)</source>
      <translation>Adjust by area (AI)</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (người / nền)</source>
      <translation>Adjust by area (people / background)</translation>
    </message>
    <message>
      <source>Chỉnh tự động</source>
      <translation>Auto Adjust</translation>
    </message>
    <message>
      <source>Chỉnh ảnh</source>
      <translation>Editing</translation>
    </message>
    <message>
      <source>Chỉnh: </source>
      <translation>Adjust: </translation>
    </message>
    <message>
      <source>Chọn bản “%@”.</source>
      <translation>Chose “%@”.</translation>
    </message>
    <message>
      <source>Chọn dự án Quillframe (.qfproj)</source>
      <translation>Choose a Quillframe project (.qfproj)</translation>
    </message>
    <message>
      <source>Chọn một ảnh hoặc cả thư mục ảnh</source>
      <translation>Choose a photo or a whole folder of photos</translation>
    </message>
    <message>
      <source>Chọn nơi lưu…</source>
      <translation>Choose Where to Save…</translation>
    </message>
    <message>
      <source>Chọn thư mục để duyệt</source>
      <translation>Choose a folder to browse</translation>
    </message>
    <message>
      <source>Chọn thư mục để lưu %lld ảnh đã chỉnh</source>
      <translation>Choose a folder for the %lld edited photos</translation>
    </message>
    <message>
      <source>Chọn thư mục; mỗi công thức có thư mục con riêng</source>
      <translation>Choose a folder; each recipe gets its own subfolder</translation>
    </message>
    <message>
      <source>Chọn tất cả</source>
      <translation>Select All</translation>
    </message>
    <message>
      <source>Chọn tất cả / bỏ chọn</source>
      <translation>Select all / deselect</translation>
    </message>
    <message>
      <source>Chọn điểm trắng</source>
      <translation>Pick white point</translation>
    </message>
    <message>
      <source>Chọn điểm trắng  (W)</source>
      <translation>Pick White Point  (W)</translation>
    </message>
    <message>
      <source>Chọn định dạng tệp xuất ra</source>
      <translation>Choose the file format to export</translation>
    </message>
    <message>
      <source>Chọn độ dài cạnh dài của ảnh xuất; 1080 px hợp để đăng mạng xã hội</source>
      <translation>Choose the long edge of the exported photo; 1080 px suits social media</translation>
    </message>
    <message>
      <source>Chụp ISO %lld, vùng tối dễ lấm tấm hạt.</source>
      <translation>Shot at ISO %lld; shadows may look grainy.</translation>
    </message>
    <message>
      <source>Chụp lúc</source>
      <translation>Captured</translation>
    </message>
    <message>
      <source>Chức danh tác giả</source>
      <translation>Creator’s job title</translation>
    </message>
    <message>
      <source>Chữ ký của bản cập nhật không hợp lệ nên bản tải về đã bị bỏ.</source>
      <translation>The update’s signature is not valid, so the download was discarded.</translation>
    </message>
    <message>
      <source>Claude (Anthropic, qua Internet)</source>
      <translation>Claude (Anthropic, over the Internet)</translation>
    </message>
    <message>
      <source>Claude Haiku 5.5 — rẻ nhất</source>
      <translation>Claude Haiku 5.5 — cheapest</translation>
    </message>
    <message>
      <source>Claude Opus 5.5 — giỏi nhất (khuyên dùng)</source>
      <translation>Claude Opus 5.5 — best (recommended)</translation>
    </message>
    <message>
      <source>Claude Sonnet 5.5 — nhanh, rẻ hơn</source>
      <translation>Claude Sonnet 5.5 — faster, cheaper</translation>
    </message>
    <message>
      <source>Claude từ chối xem ảnh này</source>
      <translation>Claude declined to look at this photo</translation>
    </message>
    <message>
      <source>Cài bản mới</source>
      <translation>Install Update</translation>
    </message>
    <message>
      <source>Các tệp được chuyển vào Thùng rác, vẫn lấy lại được cho tới khi dọn Thùng rác.</source>
      <translation>The files are moved to the Trash and can be recovered until the Trash is emptied.</translation>
    </message>
    <message>
      <source>Cân bằng trắng</source>
      <translation>White balance</translation>
    </message>
    <message>
      <source>Cân bằng trắng RAW</source>
      <translation>RAW white balance</translation>
    </message>
    <message>
      <source>Câu trả lời của AI bị cắt ngắn giữa chừng.</source>
      <translation>The AI's reply was cut off midway.</translation>
    </message>
    <message>
      <source>Có %lld ảnh có người này.</source>
      <translation>%lld photos show this person.</translation>
    </message>
    <message>
      <source>Có nháy</source>
      <translation>Fired</translation>
    </message>
    <message>
      <source>Có thay đổi chưa lưu (⌘S để lưu)</source>
      <translation>Unsaved changes (⌘S to save)</translation>
    </message>
    <message>
      <source>Cơ bản</source>
      <translation>Basic</translation>
    </message>
    <message>
      <source>Cạnh nhau</source>
      <translation>Side by Side</translation>
    </message>
    <message>
      <source>Cảnh %@</source>
      <translation>Scene %@</translation>
    </message>
    <message>
      <source>Cảnh nhiều màu trắng nên màu nhạt là tự nhiên; tăng nhẹ cho các mảng màu nổi hơn.</source>
      <translation>A mostly white scene looks naturally pale; a little boost makes the colour patches stand out.</translation>
    </message>
    <message>
      <source>Cần chỉnh nhiều để ảnh đẹp.</source>
      <translation>Needs a lot of work to look good.</translation>
    </message>
    <message>
      <source>Cắt &amp; nắn</source>
      <translation>Crop &amp; Straighten</translation>
    </message>
    <message>
      <source>Cắt &amp; nắn thẳng  (R)</source>
      <translation>Crop &amp; Straighten  (R)</translation>
    </message>
    <message>
      <source>Cắt khung</source>
      <translation>Crop</translation>
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, chỉnh phối cảnh (phím R)</source>
      <translation>Crop, straighten and fix perspective (R key)</translation>
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, phối cảnh</source>
      <translation>Crop, straighten, perspective</translation>
    </message>
    <message>
      <source>Cắt và nắn thẳng (Return / Esc để xong)</source>
      <translation>Crop and straighten (Return / Esc when done)</translation>
    </message>
    <message>
      <source>Cọ lớn hơn  (])</source>
      <translation>Larger Brush  (])</translation>
    </message>
    <message>
      <source>Cọ nhỏ hơn  ([)</source>
      <translation>Smaller Brush  ([)</translation>
    </message>
    <message>
      <source>Cọ nhỏ hơn / lớn hơn</source>
      <translation>Smaller / larger brush</translation>
    </message>
    <message>
      <source>Cọ và vùng chỉnh</source>
      <translation>Brushes and Areas</translation>
    </message>
    <message>
      <source>Cọ vẽ</source>
      <translation>Brush</translation>
    </message>
    <message>
      <source>Cột</source>
      <translation>Columns</translation>
    </message>
    <message>
      <source>Cờ (chọn trước, loại sau)</source>
      <translation>Flag (picked first, rejected last)</translation>
    </message>
    <message>
      <source>Cờ chọn / loại / bỏ cờ</source>
      <translation>Pick / reject / clear flag</translation>
    </message>
    <message>
      <source>Da</source>
      <translation>Skin</translation>
    </message>
    <message>
      <source>Da hơi vàng/xanh, thiếu sắc hồng.</source>
      <translation>Skin is slightly yellow/green, lacking pink.</translation>
    </message>
    <message>
      <source>Da hơi đỏ/hồng.</source>
      <translation>Skin is slightly red/pink.</translation>
    </message>
    <message>
      <source>Da nhợt, thiếu sức sống.</source>
      <translation>Skin is pale and lifeless.</translation>
    </message>
    <message>
      <source>Da quá đậm màu (cam).</source>
      <translation>Skin colour is too strong (orange).</translation>
    </message>
    <message>
      <source>Danh sách</source>
      <translation>List</translation>
    </message>
    <message>
      <source>Dán chỉnh sửa cho ảnh đang chọn</source>
      <translation>Paste Edits to Selected Photos</translation>
    </message>
    <message>
      <source>Dán chỉnh sửa đã chép</source>
      <translation>Paste the copied edit</translation>
    </message>
    <message>
      <source>Dải chuyển</source>
      <translation>Linear gradient</translation>
    </message>
    <message>
      <source>Dừng chia sẻ</source>
      <translation>Stop Sharing</translation>
    </message>
    <message>
      <source>Dự án</source>
      <translation>Project</translation>
    </message>
    <message>
      <source>Dự án Quillframe</source>
      <translation>Quillframe project</translation>
    </message>
    <message>
      <source>Dự án mới</source>
      <translation>New project</translation>
    </message>
    <message>
      <source>Dự án mới (⌘T)</source>
      <translation>New project (⌘T)</translation>
    </message>
    <message>
      <source>Dự án mới / đóng dự án</source>
      <translation>New project / close project</translation>
    </message>
    <message>
      <source>Dựng 6 biến thể nhỏ quanh bản “%@”</source>
      <translation>Building 6 small variants around “%@”</translation>
    </message>
    <message>
      <source>Dựng 6 phiên bản khác nhau để so</source>
      <translation>Building 6 different versions to compare</translation>
    </message>
    <message>
      <source>Ghi công</source>
      <translation>Credit line</translation>
    </message>
    <message>
      <source>Giảm nhiễu</source>
      <translation>Noise reduction</translation>
    </message>
    <message>
      <source>Giảm nhiễu +%lld</source>
      <translation>Noise reduction +%lld</translation>
    </message>
    <message>
      <source>Giảm vùng sáng, mở vùng tối</source>
      <translation>Lower the highlights, open the shadows</translation>
    </message>
    <message>
      <source>Giờ chụp</source>
      <translation>Capture time</translation>
    </message>
    <message>
      <source>Giờ chụp 093015</source>
      <translation>Capture time 093015</translation>
    </message>
    <message>
      <source>Giữa ảnh</source>
      <translation>Center</translation>
    </message>
    <message>
      <source>Góc dưới phải</source>
      <translation>Bottom right</translation>
    </message>
    <message>
      <source>Góc dưới trái</source>
      <translation>Bottom left</translation>
    </message>
    <message>
      <source>Góc trên phải</source>
      <translation>Top right</translation>
    </message>
    <message>
      <source>Góc trên trái</source>
      <translation>Top left</translation>
    </message>
    <message>
      <source>Gồm cả %lld tệp JPG chụp kèm ảnh RAW.</source>
      <translation>This includes %lld JPG files shot alongside the RAW photos.</translation>
    </message>
    <message>
      <source>Hiện cột chỉnh sửa  (Tab)</source>
      <translation>Show Editing Column  (Tab)</translation>
    </message>
    <message>
      <source>Hiện diện (độ rõ, độ rực…)</source>
      <translation>Presence (clarity, vibrance…)</translation>
    </message>
    <message>
      <source>Hiện khung thư mục</source>
      <translation>Show Folder Pane</translation>
    </message>
    <message>
      <source>Hiện khung thư mục để duyệt ảnh trong máy (⌃⌘S)</source>
      <translation>Show the folder pane to browse photos on this computer (⌃⌘S)</translation>
    </message>
    <message>
      <source>Hiện vùng cháy sáng  (J)</source>
      <translation>Show Clipping  (J)</translation>
    </message>
    <message>
      <source>Hiện vùng cháy sáng / quá tối</source>
      <translation>Show blown highlights / crushed shadows</translation>
    </message>
    <message>
      <source>Hiện/ẩn vùng đang chỉnh</source>
      <translation>Show/hide the edited area</translation>
    </message>
    <message>
      <source>Hiện/ẩn vùng đang chỉnh  (O)</source>
      <translation>Show/Hide Edited Area  (O)</translation>
    </message>
    <message>
      <source>Hiệu chỉnh ống kính</source>
      <translation>Lens corrections</translation>
    </message>
    <message>
      <source>Hiệu ứng (viền tối, hạt phim)</source>
      <translation>Effects (vignette, grain)</translation>
    </message>
    <message>
      <source>Hoàn tác</source>
      <translation>Undo</translation>
    </message>
    <message>
      <source>Hoàn tác (⌘Z)</source>
      <translation>Undo (⌘Z)</translation>
    </message>
    <message>
      <source>Hoàn tác / làm lại</source>
      <translation>Undo / redo</translation>
    </message>
    <message>
      <source>Hoàn tất</source>
      <translation>Finish</translation>
    </message>
    <message>
      <source>Hãy cài bản mới hơn một lần bằng tay; từ đó trở đi ứng dụng sẽ tự tìm bản mới.</source>
      <translation>Install a newer version by hand once; from then on the app looks for new versions itself.</translation>
    </message>
    <message>
      <source>Hạt phim</source>
      <translation>Grain</translation>
    </message>
    <message>
      <source>Hầu như không có chỗ cháy sáng.</source>
      <translation>Almost no blown highlights.</translation>
    </message>
    <message>
      <source>Hệ thống đang chặn Quillframe dùng mạng nội bộ nên không gọi được máy AI. Cho phép Quillframe dùng mạng cục bộ trong tường lửa hoặc cài đặt quyền riêng tư của hệ thống, rồi mở lại Quillframe.</source>
      <translation>The system is blocking Quillframe from the local network, so the AI machine cannot be reached. Allow Quillframe on the local network in the firewall or the system's privacy settings, then reopen Quillframe.</translation>
    </message>
    <message>
      <source>Hồng – Chúa Nhật III Mùa Vọng, IV Mùa Chay</source>
      <translation>Rose – Third Sunday of Advent, Fourth Sunday of Lent</translation>
    </message>
    <message>
      <source>Hỗ trợ ảnh RAW (Canon, Nikon, Sony, Fujifilm, DNG…), JPEG, HEIC, TIFF, PNG</source>
      <translation>Supports RAW photos (Canon, Nikon, Sony, Fujifilm, DNG…), JPEG, HEIC, TIFF, PNG</translation>
    </message>
    <message>
      <source>Hủy</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>ISO %lld (chuẩn ISO %lld)</source>
      <translation>ISO %lld (base ISO %lld)</translation>
    </message>
    <message>
      <source>JPEG</source>
      <translation>JPEG</translation>
    </message>
    <message>
      <source>JSON lỗi</source>
      <translation>bad JSON</translation>
    </message>
    <message>
      <source>Khuôn mặt (%lld)</source>
      <translation>Faces (%lld)</translation>
    </message>
    <message>
      <source>Khuôn mặt (AI)</source>
      <translation>Faces (AI)</translation>
    </message>
    <message>
      <source>Khuôn mặt hơi mềm, có thể lấy nét trượt.</source>
      <translation>Faces are slightly soft; focus may have missed.</translation>
    </message>
    <message>
      <source>Khuôn mặt hơi tối.</source>
      <translation>Faces are slightly dark.</translation>
    </message>
    <message>
      <source>Khuôn mặt nét.</source>
      <translation>Faces are sharp.</translation>
    </message>
    <message>
      <source>Khuôn mặt quá sáng, dễ mất chi tiết da.</source>
      <translation>Faces are too bright; skin detail may be lost.</translation>
    </message>
    <message>
      <source>Khuôn mặt tối, khó nhìn rõ người.</source>
      <translation>Faces are dark and hard to see.</translation>
    </message>
    <message>
      <source>Khuôn mặt đủ sáng, rõ nét.</source>
      <translation>Faces are bright enough and clear.</translation>
    </message>
    <message>
      <source>Khá, chỉnh vài điểm sẽ đẹp hơn rõ.</source>
      <translation>Good; a few adjustments will clearly improve it.</translation>
    </message>
    <message>
      <source>Khác</source>
      <translation>Other</translation>
    </message>
    <message>
      <source>Khác </source>
      <translation>Different </translation>
    </message>
    <message>
      <source>Khác ISO</source>
      <translation>Different ISO</translation>
    </message>
    <message>
      <source>Khác bối cảnh (trong nhà / ngoài trời / thiếu sáng)</source>
      <translation>Different scene (indoors / outdoors / low light)</translation>
    </message>
    <message>
      <source>Khác khẩu độ</source>
      <translation>Different aperture</translation>
    </message>
    <message>
      <source>Khác màu ánh sáng</source>
      <translation>Different light colour</translation>
    </message>
    <message>
      <source>Khác tốc độ chụp</source>
      <translation>Different shutter speed</translation>
    </message>
    <message>
      <source>Khác đèn flash</source>
      <translation>Different flash</translation>
    </message>
    <message>
      <source>Khác độ rực màu</source>
      <translation>Different colourfulness</translation>
    </message>
    <message>
      <source>Khác độ sáng</source>
      <translation>Different brightness</translation>
    </message>
    <message>
      <source>Khác độ tương phản</source>
      <translation>Different contrast</translation>
    </message>
    <message>
      <source>Khóa API không đúng hoặc đã bị thu hồi (401).</source>
      <translation>The API key is wrong or has been revoked (401).</translation>
    </message>
    <message>
      <source>Không</source>
      <translation>None</translation>
    </message>
    <message>
      <source>Không chép được ảnh từ máy: %@</source>
      <translation>Could not copy the photo from the camera: %@</translation>
    </message>
    <message>
      <source>Không chỉnh</source>
      <translation>No edit</translation>
    </message>
    <message>
      <source>Không cài được bản cập nhật</source>
      <translation>The update could not be installed</translation>
    </message>
    <message>
      <source>Không có</source>
      <translation>Not found</translation>
    </message>
    <message>
      <source>Không ghi được bảng xem thử “%@”.</source>
      <translation>Couldn’t save the proof sheet “%@”.</translation>
    </message>
    <message>
      <source>Không ghi được tệp danh sách preset.</source>
      <translation>Could not write the preset list file.</translation>
    </message>
    <message>
      <source>Không kiểm tra được bản cập nhật</source>
      <translation>Could not check for updates</translation>
    </message>
    <message>
      <source>Không kết nối được Internet tới Anthropic.</source>
      <translation>Cannot reach Anthropic over the Internet.</translation>
    </message>
    <message>
      <source>Không kết nối được máy AI (%@). Nút Tự động vẫn dùng được.</source>
      <translation>Cannot connect to the AI machine (%@). The Auto button still works.</translation>
    </message>
    <message>
      <source>Không kết nối được tới máy chủ cập nhật.</source>
      <translation>Could not reach the update server.</translation>
    </message>
    <message>
      <source>Không lưu</source>
      <translation>Don’t save</translation>
    </message>
    <message>
      <source>Không lưu được dự án.</source>
      <translation>Couldn’t save the project.</translation>
    </message>
    <message>
      <source>Không lưu được preset “%@”: không ghi được tệp danh sách preset.</source>
      <translation>Could not save preset “%@”: the preset list file could not be written.</translation>
    </message>
    <message>
      <source>Không lưu được ảnh. Hãy kiểm tra lại thư mục lưu.</source>
      <translation>Couldn’t save the photo. Please check the destination folder.</translation>
    </message>
    <message>
      <source>Không mở lại được một số dự án của lần trước.</source>
      <translation>Some projects from last time could not be reopened.</translation>
    </message>
    <message>
      <source>Không mở được cổng chia sẻ trên máy này.</source>
      <translation>Couldn’t open a sharing port on this computer.</translation>
    </message>
    <message>
      <source>Không mở được dự án “</source>
      <translation>Couldn’t open the project “</translation>
    </message>
    <message>
      <source>Không mở được kết nối máy ảnh: %@</source>
      <translation>Could not connect to the camera: %@</translation>
    </message>
    <message>
      <source>Không mở được thư mục %@</source>
      <translation>Could not open the folder %@</translation>
    </message>
    <message>
      <source>Không mở được ảnh “%@”. Có thể định dạng này chưa được hỗ trợ.</source>
      <translation>Couldn’t open the photo “%@”. This format may not be supported yet.</translation>
    </message>
    <message>
      <source>Không nháy</source>
      <translation>Did not fire</translation>
    </message>
    <message>
      <source>Không thay được chương trình bằng bản mới.</source>
      <translation>The program could not be replaced with the new version.</translation>
    </message>
    <message>
      <source>Không thấy ai nhắm mắt trong ảnh này.</source>
      <translation>Nobody in this photo has their eyes closed.</translation>
    </message>
    <message>
      <source>Không thấy khuôn mặt nào trong ảnh.</source>
      <translation>No face was found in the photo.</translation>
    </message>
    <message>
      <source>Không thấy tệp %@ trong thư mục đã chọn.</source>
      <translation>The file %@ is not in the chosen folder.</translation>
    </message>
    <message>
      <source>Không thấy tệp preset (.xmp, .lrtemplate) nào.</source>
      <translation>No preset files (.xmp, .lrtemplate) found.</translation>
    </message>
    <message>
      <source>Không tìm thấy bộ máy AI trong ứng dụng (llama-server).</source>
      <translation>The AI engine (llama-server) was not found with the application.</translation>
    </message>
    <message>
      <source>Không tìm thấy đủ đường thẳng để nắn. Hãy dùng thước nắn hoặc thanh trượt.</source>
      <translation>Not enough straight lines found to straighten. Use the straighten tool or the slider.</translation>
    </message>
    <message>
      <source>Không tìm thấy ảnh chụp liền kề nào có mắt mở. Hãy chọn ảnh bằng tay.</source>
      <translation>No neighbouring shot with open eyes was found. Please choose a photo by hand.</translation>
    </message>
    <message>
      <source>Không tải được bản cập nhật.</source>
      <translation>The update could not be downloaded.</translation>
    </message>
    <message>
      <source>Không đo được ảnh này nên thiết lập phục hồi được giữ nguyên.</source>
      <translation>This photo couldn’t be measured, so the restoration settings were left unchanged.</translation>
    </message>
    <message>
      <source>Không đọc được tệp %@.</source>
      <translation>Could not read the file %@.</translation>
    </message>
    <message>
      <source>Không đọc được ảnh để phân tích.</source>
      <translation>Could not read the photo to analyse it.</translation>
    </message>
    <message>
      <source>Khẩu độ</source>
      <translation>Aperture</translation>
    </message>
    <message>
      <source>Khởi động lại Quillframe để dùng bản mới ngay?</source>
      <translation>Restart Quillframe to use the new version now?</translation>
    </message>
    <message>
      <source>Khởi động lại ngay</source>
      <translation>Restart Now</translation>
    </message>
    <message>
      <source>Khử sương mờ</source>
      <translation>Dehaze</translation>
    </message>
    <message>
      <source>Kiểm tra bản cập nhật…</source>
      <translation>Check for Updates…</translation>
    </message>
    <message>
      <source>Kéo thả ảnh hoặc cả thư mục ảnh vào đây</source>
      <translation>Drop photos or a whole folder of photos here</translation>
    </message>
    <message>
      <source>Kéo để chọn chất lượng JPEG: cao hơn thì đẹp hơn nhưng tệp nặng hơn</source>
      <translation>Drag to choose the JPEG quality: higher looks better but makes larger files</translation>
    </message>
    <message>
      <source>Kích thước</source>
      <translation>Dimensions</translation>
    </message>
    <message>
      <source>Kết cấu</source>
      <translation>Texture</translation>
    </message>
    <message>
      <source>Kết nối tốt. Máy AI đang chạy mô hình “%@”, đã chuyển sang dùng mô hình này.</source>
      <translation>Connected. The AI machine is running the model “%@”; switched to that model.</translation>
    </message>
    <message>
      <source>Kết nối tốt. Mô hình “%@” sẵn sàng.</source>
      <translation>Connected. The model “%@” is ready.</translation>
    </message>
    <message>
      <source>Kết nối được, nhưng máy không có mô hình “%@”. Có: %@. Gõ một tên vào ô Mô hình.</source>
      <translation>Connected, but the machine has no model “%@”. Available: %@. Type a name into the Model field.</translation>
    </message>
    <message>
      <source>Lam</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Làm lại</source>
      <translation>Redo</translation>
    </message>
    <message>
      <source>Làm lại (⇧⌘Z)</source>
      <translation>Redo (⇧⌘Z)</translation>
    </message>
    <message>
      <source>Làm mát bớt một chút</source>
      <translation>Cool it down a little</translation>
    </message>
    <message>
      <source>Làm nét</source>
      <translation>Sharpening</translation>
    </message>
    <message>
      <source>Làm nét +30 (không cứu được ảnh rung nhiều)</source>
      <translation>Sharpening +30 (cannot rescue heavy shake)</translation>
    </message>
    <message>
      <source>Làm sáng riêng người %@, cả ảnh %@ (nền trắng không bị cháy)</source>
      <translation>Brighten the people %@, the whole photo %@ (a white background stays unblown)</translation>
    </message>
    <message>
      <source>Làm ấm lên một chút</source>
      <translation>Warm it up a little</translation>
    </message>
    <message>
      <source>Lúc mở ảnh</source>
      <translation>As opened</translation>
    </message>
    <message>
      <source>Lưu</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Lưu bản chụp nhanh</source>
      <translation>Save Snapshot</translation>
    </message>
    <message>
      <source>Lưu dự án</source>
      <translation>Save Project</translation>
    </message>
    <message>
      <source>Lưu dự án (gồm thư mục ảnh, chỉnh sửa và sao; ảnh gốc không bị chép hay đổi)</source>
      <translation>Save project (photo folder, edits and star ratings; original photos are never copied or changed)</translation>
    </message>
    <message>
      <source>Lưu dự án / lưu thành</source>
      <translation>Save project / save as</translation>
    </message>
    <message>
      <source>Lưu dự án thành…</source>
      <translation>Save Project As…</translation>
    </message>
    <message>
      <source>Lưu thay đổi của dự án “</source>
      <translation>Save changes to the project “</translation>
    </message>
    <message>
      <source>Lưu ý khi dùng</source>
      <translation>Instructions</translation>
    </message>
    <message>
      <source>Lưu ảnh đã chỉnh</source>
      <translation>Save edited photo</translation>
    </message>
    <message>
      <source>Lưới bố cục</source>
      <translation>Composition Guide</translation>
    </message>
    <message>
      <source>Lưới ảnh  (G)</source>
      <translation>Photo Grid  (G)</translation>
    </message>
    <message>
      <source>Lưới ảnh (thư viện)</source>
      <translation>Photo grid (library)</translation>
    </message>
    <message>
      <source>Lật ngang</source>
      <translation>Flip horizontal</translation>
    </message>
    <message>
      <source>Lịch sử</source>
      <translation>History</translation>
    </message>
    <message>
      <source>Lọc xong: %lld ảnh tốt nhất trong %lld loạt, %lld ảnh có lỗi.</source>
      <translation>Culling done: %lld best photos in %lld bursts, %lld photos with faults.</translation>
    </message>
    <message>
      <source>Lọc ảnh tự động %lld ảnh</source>
      <translation>Automatic culling of %lld photos</translation>
    </message>
    <message>
      <source>Lớp chỉnh cục bộ</source>
      <translation>Local adjustment layers</translation>
    </message>
    <message>
      <source>Lục</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Màn hình nền</source>
      <translation>Desktop</translation>
    </message>
    <message>
      <source>Màu Apple (trung tính)</source>
      <translation>Apple color (neutral)</translation>
    </message>
    <message>
      <source>Màu da</source>
      <translation>Skin colour</translation>
    </message>
    <message>
      <source>Màu da tự nhiên.</source>
      <translation>Natural skin colour.</translation>
    </message>
    <message>
      <source>Màu dịu, đen hơi bạc, có hạt; hoài cổ</source>
      <translation>Muted colors, silvery blacks, grain; nostalgic</translation>
    </message>
    <message>
      <source>Màu gốc</source>
      <translation>Profile</translation>
    </message>
    <message>
      <source>Màu hơi nhạt.</source>
      <translation>Colours are slightly pale.</translation>
    </message>
    <message>
      <source>Màu máy ảnh</source>
      <translation>Camera color</translation>
    </message>
    <message>
      <source>Màu rất nhạt, ảnh trông xỉn.</source>
      <translation>Colours are very pale; the photo looks dull.</translation>
    </message>
    <message>
      <source>Màu trắng gần chuẩn, không ám màu rõ.</source>
      <translation>Whites are close to neutral, no clear colour cast.</translation>
    </message>
    <message>
      <source>Màu tươi vừa phải.</source>
      <translation>Colours are pleasantly vivid.</translation>
    </message>
    <message>
      <source>Màu tươi, đậm, có chiều sâu; hợp ảnh ngoài trời, lễ hội</source>
      <translation>Fresh, rich colors with depth; suits outdoor shots and festivals</translation>
    </message>
    <message>
      <source>Màu vùng sáng</source>
      <translation>Highlight colour</translation>
    </message>
    <message>
      <source>Màu vùng tối</source>
      <translation>Shadow colour</translation>
    </message>
    <message>
      <source>Màu đã rất đậm, không nên tăng thêm.</source>
      <translation>Colours are already very strong; don't add more.</translation>
    </message>
    <message>
      <source>Máy AI nội bộ</source>
      <translation>Local AI machine</translation>
    </message>
    <message>
      <source>Máy AI trả lời không đúng dạng: %@</source>
      <translation>The AI machine's reply is not in the right form: %@</translation>
    </message>
    <message>
      <source>Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được.</source>
      <translation>This computer isn’t connected to Wi-Fi or a local network, so sharing isn’t possible yet.</translation>
    </message>
    <message>
      <source>Máy chủ AI báo lỗi %lld: %@</source>
      <translation>The AI server reported error %lld: %@</translation>
    </message>
    <message>
      <source>Máy chủ cập nhật chuyển tới một địa chỉ không an toàn nên đã dừng lại.</source>
      <translation>The update server redirected to an unsafe address, so the update stopped.</translation>
    </message>
    <message>
      <source>Máy chủ cập nhật trả về danh sách không hợp lệ.</source>
      <translation>The update server returned an invalid update list.</translation>
    </message>
    <message>
      <source>Máy ảnh</source>
      <translation>Camera</translation>
    </message>
    <message>
      <source>Máy ảnh qua USB</source>
      <translation>Camera over USB</translation>
    </message>
    <message>
      <source>Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục.</source>
      <translation>The camera was disconnected. Plug the cable in again to continue.</translation>
    </message>
    <message>
      <source>Mã công việc</source>
      <translation>Job ID</translation>
    </message>
    <message>
      <source>Môi</source>
      <translation>Lips</translation>
    </message>
    <message>
      <source>Mắt, lông mày</source>
      <translation>Eyes, eyebrows</translation>
    </message>
    <message>
      <source>Mềm, nhạt, nhẹ nhàng; hợp chân dung, thiếu nhi</source>
      <translation>Soft, pale and gentle; suits portraits and children</translation>
    </message>
    <message>
      <source>Mọi cờ</source>
      <translation>All flags</translation>
    </message>
    <message>
      <source>Mọi loại tệp</source>
      <translation>All file types</translation>
    </message>
    <message>
      <source>Mọi vật nổi bật</source>
      <translation>All salient subjects</translation>
    </message>
    <message>
      <source>Mọi ảnh</source>
      <translation>All photos</translation>
    </message>
    <message>
      <source>Một màu</source>
      <translation>Solid color</translation>
    </message>
    <message>
      <source>Mở</source>
      <translation>Open</translation>
    </message>
    <message>
      <source>Mở Thông tin ảnh (từ khóa)</source>
      <translation>Open photo info (keywords)</translation>
    </message>
    <message>
      <source>Mở dự án (⇧⌘O)</source>
      <translation>Open project (⇧⌘O)</translation>
    </message>
    <message>
      <source>Mở dự án đã lưu…</source>
      <translation>Open Saved Project…</translation>
    </message>
    <message>
      <source>Mở dự án…</source>
      <translation>Open Project…</translation>
    </message>
    <message>
      <source>Mở lại dự án Quillframe (.qfproj) đã lưu, gồm ảnh và các chỉnh sửa</source>
      <translation>Reopen a saved Quillframe project (.qfproj) with its photos and edits</translation>
    </message>
    <message>
      <source>Mở thử</source>
      <translation>Open Preview</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc cả thư mục ảnh (⌘O)</source>
      <translation>Open a photo or a whole folder of photos (⌘O)</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc thư mục / mở dự án</source>
      <translation>Open photos or folder / open project</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc thư mục…</source>
      <translation>Open Photos or Folder…</translation>
    </message>
    <message>
      <source>Mức phóng. Chụm/mở hai ngón trên touchpad để phóng, kéo hai ngón để di chuyển; bấm đúp để chuyển vừa khung ↔ 100%.</source>
      <translation>Zoom level. Pinch on the touchpad to zoom, drag with two fingers to move; double-click to switch fit ↔ 100%.</translation>
    </message>
    <message>
      <source>Nguồn</source>
      <translation>Source</translation>
    </message>
    <message>
      <source>Ngày chụp (lưu trữ)</source>
      <translation>Date taken (archival)</translation>
    </message>
    <message>
      <source>Ngày chụp 2026-10-29</source>
      <translation>Capture date 2026-10-29</translation>
    </message>
    <message>
      <source>Ngôn ngữ / Language</source>
      <translation>Ngôn ngữ / Language</translation>
    </message>
    <message>
      <source>Người · phơi sáng</source>
      <translation>People · exposure</translation>
    </message>
    <message>
      <source>Người · tương phản</source>
      <translation>People · contrast</translation>
    </message>
    <message>
      <source>Người được chọn</source>
      <translation>Selected people</translation>
    </message>
    <message>
      <source>Nhiễu hạt</source>
      <translation>Noise</translation>
    </message>
    <message>
      <source>Nhiệt độ màu</source>
      <translation>Temperature</translation>
    </message>
    <message>
      <source>Nhãn màu</source>
      <translation>Color label</translation>
    </message>
    <message>
      <source>Nhãn đỏ, vàng, xanh lá, xanh dương</source>
      <translation>Red, yellow, green, blue label</translation>
    </message>
    <message>
      <source>Như lúc chụp</source>
      <translation>As shot</translation>
    </message>
    <message>
      <source>Như ảnh gốc</source>
      <translation>Original</translation>
    </message>
    <message>
      <source>Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố.</source>
      <translation>Sepia photo detected: brown tone kept, stains removed.</translation>
    </message>
    <message>
      <source>Nhận ra ảnh đen trắng: đưa về xám trung tính.</source>
      <translation>Black-and-white photo detected: brought to neutral gray.</translation>
    </message>
    <message>
      <source>Nhập thẻ nhớ</source>
      <translation>Import Card</translation>
    </message>
    <message>
      <source>Nhập ảnh từ thẻ nhớ</source>
      <translation>Import photos from a memory card</translation>
    </message>
    <message>
      <source>Nhập ảnh từ thẻ nhớ…</source>
      <translation>Import from Memory Card…</translation>
    </message>
    <message>
      <source>Nét cọ</source>
      <translation>Brush strokes</translation>
    </message>
    <message>
      <source>Nên sáng thêm để khuôn mặt rõ hơn.</source>
      <translation>Brighten it so the faces read better.</translation>
    </message>
    <message>
      <source>Năm chụp</source>
      <translation>Capture year</translation>
    </message>
    <message>
      <source>Nơi chụp</source>
      <translation>Location</translation>
    </message>
    <message>
      <source>Nơi chụp và thời gian</source>
      <translation>Location and date</translation>
    </message>
    <message>
      <source>Nắn thẳng</source>
      <translation>Straighten</translation>
    </message>
    <message>
      <source>Nắn thẳng tự động</source>
      <translation>Auto Straighten</translation>
    </message>
    <message>
      <source>Nếu không lưu, các chỉnh sửa và sao trong dự án này sẽ mất.</source>
      <translation>If you don’t save, the edits and star ratings in this project will be lost.</translation>
    </message>
    <message>
      <source>Nền cũ làm mờ</source>
      <translation>Blurred original background</translation>
    </message>
    <message>
      <source>Nền · phơi sáng</source>
      <translation>Background · exposure</translation>
    </message>
    <message>
      <source>Nội dung</source>
      <translation>Content</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Phim xưa</source>
      <translation>Vintage film</translation>
    </message>
    <message>
      <source>Phong cách</source>
      <translation>Style</translation>
    </message>
    <message>
      <source>Phong cách và màu gốc</source>
      <translation>Styles and profile</translation>
    </message>
    <message>
      <source>Phân màu</source>
      <translation>Color grading</translation>
    </message>
    <message>
      <source>Phân tích bằng AI</source>
      <translation>Analyse with AI</translation>
    </message>
    <message>
      <source>Phím một chữ chỉ có tác dụng khi không gõ trong ô chữ.</source>
      <translation>Single-letter keys work only when you are not typing in a text field.</translation>
    </message>
    <message>
      <source>Phím tắt</source>
      <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
      <source>Phóng 100% / vừa khung</source>
      <translation>Zoom 100% / fit</translation>
    </message>
    <message>
      <source>Phóng to</source>
      <translation>Zoom In</translation>
    </message>
    <message>
      <source>Phóng to (⌘+)</source>
      <translation>Zoom in (⌘+)</translation>
    </message>
    <message>
      <source>Phóng to, thu nhỏ, vừa khung, 100%</source>
      <translation>Zoom in, zoom out, fit, 100%</translation>
    </message>
    <message>
      <source>Phơi sáng</source>
      <translation>Exposure</translation>
    </message>
    <message>
      <source>Phơi sáng %@</source>
      <translation>Exposure %@</translation>
    </message>
    <message>
      <source>Phần mềm giảm thêm %@ EV phơi sáng để vùng trắng không bị cháy.</source>
      <translation>The software lowered exposure by another %@ EV so the whites do not blow out.</translation>
    </message>
    <message>
      <source>Phối cảnh dọc</source>
      <translation>Vertical perspective</translation>
    </message>
    <message>
      <source>Phối cảnh ngang</source>
      <translation>Horizontal perspective</translation>
    </message>
    <message>
      <source>Phục hồi ảnh cũ</source>
      <translation>Restore old photos</translation>
    </message>
    <message>
      <source>Preset</source>
      <translation>Preset</translation>
    </message>
    <message>
      <source>Preset tự lưu</source>
      <translation>Saved presets</translation>
    </message>
    <message>
      <source>Quillframe %@ là bản mới nhất hiện có.</source>
      <translation>Quillframe %@ is the newest version available.</translation>
    </message>
    <message>
      <source>Quần áo</source>
      <translation>Clothes</translation>
    </message>
    <message>
      <source>Quốc gia</source>
      <translation>Country</translation>
    </message>
    <message>
      <source>Qwen3-VL 2B — nhẹ nhất (máy 8 GB RAM)</source>
      <translation>Qwen3-VL 2B — lightest (8 GB RAM computers)</translation>
    </message>
    <message>
      <source>Qwen3-VL 4B — bản cũ, có thể xóa</source>
      <translation>Qwen3-VL 4B — old version, can be removed</translation>
    </message>
    <message>
      <source>Qwen3-VL 8B — bản cũ, có thể xóa</source>
      <translation>Qwen3-VL 8B — old version, can be removed</translation>
    </message>
    <message>
      <source>Qwen3.5 4B — cân bằng (máy từ 12 GB RAM)</source>
      <translation>Qwen3.5 4B — balanced (computers with 12 GB RAM or more)</translation>
    </message>
    <message>
      <source>Qwen3.5 9B — tốt nhất (máy từ 24 GB RAM)</source>
      <translation>Qwen3.5 9B — best (computers with 24 GB RAM or more)</translation>
    </message>
    <message>
      <source>RAW</source>
      <translation>RAW</translation>
    </message>
    <message>
      <source>Rực rỡ</source>
      <translation>Vivid</translation>
    </message>
    <message>
      <source>SAU</source>
      <translation>AFTER</translation>
    </message>
    <message>
      <source>Sao chép địa chỉ</source>
      <translation>Copy Address</translation>
    </message>
    <message>
      <source>Sau ›</source>
      <translation>Next ›</translation>
    </message>
    <message>
      <source>So dung lượng (nhanh)</source>
      <translation>Compare sizes (fast)</translation>
    </message>
    <message>
      <source>So sánh chia đôi  (Y)</source>
      <translation>Split Compare  (Y)</translation>
    </message>
    <message>
      <source>So sánh cạnh nhau  (⇧Y)</source>
      <translation>Side-by-Side Compare  (⇧Y)</translation>
    </message>
    <message>
      <source>So sánh trước/sau trên cùng một ảnh, kéo vạch giữa để dời chỗ chia (phím Y). Phím \ để xem nhanh ảnh gốc.</source>
      <translation>Compare before/after on one photo, drag the divider to move the split (Y key). Press \ to glance at the original.</translation>
    </message>
    <message>
      <source>So sánh trước/sau: chia đôi / cạnh nhau</source>
      <translation>Compare before/after: split / side by side</translation>
    </message>
    <message>
      <source>So từng byte, SHA-256 (chắc chắn, chậm hơn)</source>
      <translation>Compare every byte, SHA-256 (certain, slower)</translation>
    </message>
    <message>
      <source>Sáng trong</source>
      <translation>Bright</translation>
    </message>
    <message>
      <source>Sáng, trong, thoáng; hợp ảnh sự kiện, cưới, nhà thờ trắng</source>
      <translation>Bright, clean and airy; suits events, weddings, white churches</translation>
    </message>
    <message>
      <source>Sắc thái</source>
      <translation>Tint</translation>
    </message>
    <message>
      <source>Sắp xếp theo</source>
      <translation>Sort By</translation>
    </message>
    <message>
      <source>Số sao</source>
      <translation>Rating</translation>
    </message>
    <message>
      <source>Số thứ tự 0001 (RAW và JPG cùng tấm chung số)</source>
      <translation>Sequence number 0001 (RAW and JPG of one shot share it)</translation>
    </message>
    <message>
      <source>Sửa</source>
      <translation>Edit</translation>
    </message>
    <message>
      <source>Sửa tự động %lld ảnh – %@</source>
      <translation>Auto-fix %lld photos – %@</translation>
    </message>
    <message>
      <source>Sửa tự động + phong cách</source>
      <translation>Automatic fix + style</translation>
    </message>
    <message>
      <source>Sửa ảnh</source>
      <translation>Fix</translation>
    </message>
    <message>
      <source>Sửa ảnh  (E)</source>
      <translation>Edit Photo  (E)</translation>
    </message>
    <message>
      <source>Sửa ảnh đang chọn</source>
      <translation>Edit the selected photo</translation>
    </message>
    <message>
      <source>Sự kiện</source>
      <translation>Event</translation>
    </message>
    <message>
      <source>TIFF, PNG, HEIC</source>
      <translation>TIFF, PNG, HEIC</translation>
    </message>
    <message>
      <source>TRƯỚC</source>
      <translation>BEFORE</translation>
    </message>
    <message>
      <source>Theo dõi thư mục</source>
      <translation>Watch a folder</translation>
    </message>
    <message>
      <source>Thoát Quillframe</source>
      <translation>Quit Quillframe</translation>
    </message>
    <message>
      <source>Thoát chế độ đang bật (cọ, so sánh, chọn áo…)</source>
      <translation>Leave the active mode (brush, compare, garment picking…)</translation>
    </message>
    <message>
      <source>Thu nhỏ</source>
      <translation>Zoom Out</translation>
    </message>
    <message>
      <source>Thu nhỏ (⌘−)</source>
      <translation>Zoom out (⌘−)</translation>
    </message>
    <message>
      <source>Thu nhỏ cạnh dài còn</source>
      <translation>Shrink the long edge to</translation>
    </message>
    <message>
      <source>Tháng chụp</source>
      <translation>Capture month</translation>
    </message>
    <message>
      <source>Thêm dải chuyển  (M)</source>
      <translation>Add Linear Gradient  (M)</translation>
    </message>
    <message>
      <source>Thêm dải chuyển / vùng tròn</source>
      <translation>Add linear gradient / radial area</translation>
    </message>
    <message>
      <source>Thêm lớp</source>
      <translation>Add layer</translation>
    </message>
    <message>
      <source>Thêm lớp cọ vẽ</source>
      <translation>Add brush layer</translation>
    </message>
    <message>
      <source>Thêm lớp cọ vẽ  (K)</source>
      <translation>Add Brush Layer  (K)</translation>
    </message>
    <message>
      <source>Thêm vùng tròn  (⇧M)</source>
      <translation>Add Radial Area  (⇧M)</translation>
    </message>
    <message>
      <source>Thông tin</source>
      <translation>Info</translation>
    </message>
    <message>
      <source>Thông tin cho các ảnh đang chọn</source>
      <translation>Info for the selected photos</translation>
    </message>
    <message>
      <source>Thông tin trong file</source>
      <translation>File information</translation>
    </message>
    <message>
      <source>Thông tin ảnh cho các ảnh đang chọn…</source>
      <translation>Photo Info for Selected Photos…</translation>
    </message>
    <message>
      <source>Thông tin ảnh, từ khóa</source>
      <translation>Photo Info, Keywords</translation>
    </message>
    <message>
      <source>Thư mục EOS Utility (hoặc Wi-Fi/FTP) đang lưu ảnh vào</source>
      <translation>The folder EOS Utility (or Wi-Fi/FTP) is saving photos into</translation>
    </message>
    <message>
      <source>Thư mục lưu ảnh chụp từ máy ảnh</source>
      <translation>The folder that stores the photos taken with the camera</translation>
    </message>
    <message>
      <source>Thư mục nhà</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>Thư viện</source>
      <translation>Gallery</translation>
    </message>
    <message>
      <source>Thư viện: xem, lọc, chọn ảnh (phím G). Chỉnh sửa: chỉnh từng ảnh (phím E).</source>
      <translation>Library: view, filter and pick photos (G key). Edit: edit one photo at a time (E key).</translation>
    </message>
    <message>
      <source>Thư điện tử liên hệ</source>
      <translation>Contact email</translation>
    </message>
    <message>
      <source>Thẻ Cơ bản, Chân dung, AI, Sửa ảnh, Thông tin</source>
      <translation>Basic, Portrait, AI, Fix, Info tabs</translation>
    </message>
    <message>
      <source>Thẻ chỉnh sửa</source>
      <translation>Editing Tab</translation>
    </message>
    <message>
      <source>Tiêu cự</source>
      <translation>Focal length</translation>
    </message>
    <message>
      <source>Tiêu đề</source>
      <translation>Title</translation>
    </message>
    <message>
      <source>Toàn màn hình</source>
      <translation>Full screen</translation>
    </message>
    <message>
      <source>Trang nghiêm</source>
      <translation>Solemn</translation>
    </message>
    <message>
      <source>Trang web</source>
      <translation>Website</translation>
    </message>
    <message>
      <source>Trong suốt</source>
      <translation>Transparent</translation>
    </message>
    <message>
      <source>Trầm, sâu, tối góc nhẹ; hợp thánh lễ, nghi thức</source>
      <translation>Subdued and deep with a light vignette; suits Mass and ceremonies</translation>
    </message>
    <message>
      <source>Trắng – lễ trọng, Giáng Sinh, Phục Sinh</source>
      <translation>White – solemnities, Christmas, Easter</translation>
    </message>
    <message>
      <source>Trộn màu (HSL)</source>
      <translation>Color mixer (HSL)</translation>
    </message>
    <message>
      <source>Trộn màu và phân màu</source>
      <translation>Color mixer and grading</translation>
    </message>
    <message>
      <source>Trợ giúp</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Trợ lý AI (%@): </source>
      <translation>AI assistant (%@): </translation>
    </message>
    <message>
      <source>Trừ ảnh loại</source>
      <translation>Not rejected</translation>
    </message>
    <message>
      <source>Tài liệu</source>
      <translation>Documents</translation>
    </message>
    <message>
      <source>Tác giả</source>
      <translation>Creator</translation>
    </message>
    <message>
      <source>Tác giả và bản quyền</source>
      <translation>Creator and copyright</translation>
    </message>
    <message>
      <source>Tách nền, thay nền (AI)</source>
      <translation>Cut out and replace background (AI)</translation>
    </message>
    <message>
      <source>Tên gốc trên thẻ (IMG_1234)</source>
      <translation>Name on the card (IMG_1234)</translation>
    </message>
    <message>
      <source>Tên sự kiện</source>
      <translation>Event name</translation>
    </message>
    <message>
      <source>Tên tệp</source>
      <translation>File name</translation>
    </message>
    <message>
      <source>Tìm thấy %lld ảnh có người này.</source>
      <translation>Found %lld photos of this person.</translation>
    </message>
    <message>
      <source>Tìm ảnh</source>
      <translation>Find Photos</translation>
    </message>
    <message>
      <source>Tìm ảnh (tên, chú thích, từ khóa)</source>
      <translation>Find photos (name, caption, keywords)</translation>
    </message>
    <message>
      <source>Tìm ảnh có người này trong %lld ảnh</source>
      <translation>Finding this person in %lld photos</translation>
    </message>
    <message>
      <source>Tím</source>
      <translation>Purple</translation>
    </message>
    <message>
      <source>Tím – Mùa Vọng, Mùa Chay</source>
      <translation>Violet – Advent, Lent</translation>
    </message>
    <message>
      <source>Tít tin</source>
      <translation>Headline</translation>
    </message>
    <message>
      <source>Tóc</source>
      <translation>Hair</translation>
    </message>
    <message>
      <source>Tương phản</source>
      <translation>Contrast</translation>
    </message>
    <message>
      <source>Tương phản +%lld</source>
      <translation>Contrast +%lld</translation>
    </message>
    <message>
      <source>Tương phản gắt: sáng rất sáng, tối rất tối.</source>
      <translation>Harsh contrast: brights very bright, darks very dark.</translation>
    </message>
    <message>
      <source>Tương phản vừa phải.</source>
      <translation>Moderate contrast.</translation>
    </message>
    <message>
      <source>Tải mô hình không thành công: %@</source>
      <translation>Model download failed: %@</translation>
    </message>
    <message>
      <source>Tải về</source>
      <translation>Download</translation>
    </message>
    <message>
      <source>Tất cả</source>
      <translation>All</translation>
    </message>
    <message>
      <source>Tắt cọ xóa vết  (Q)</source>
      <translation>Turn Off Healing Brush  (Q)</translation>
    </message>
    <message>
      <source>Tắt so sánh  (Y)</source>
      <translation>Stop Comparing  (Y)</translation>
    </message>
    <message>
      <source>Tắt so sánh  (⇧Y)</source>
      <translation>Stop Comparing  (⇧Y)</translation>
    </message>
    <message>
      <source>Tệp</source>
      <translation>File</translation>
    </message>
    <message>
      <source>Tệp %@ bị hỏng hoặc không đúng (mã kiểm tra không khớp).</source>
      <translation>The file %@ is damaged or wrong (checksum mismatch).</translation>
    </message>
    <message>
      <source>Tệp %@ không có thông số chỉnh ảnh nào dùng được.</source>
      <translation>The file %@ holds no usable develop settings.</translation>
    </message>
    <message>
      <source>Tệp có thể bị hỏng hoặc không phải dự án Quillframe.</source>
      <translation>The file may be damaged or may not be a Quillframe project.</translation>
    </message>
    <message>
      <source>Tệp và dự án</source>
      <translation>Files and projects</translation>
    </message>
    <message>
      <source>Tỉ lệ vàng</source>
      <translation>Golden ratio</translation>
    </message>
    <message>
      <source>Tỉnh, thành phố</source>
      <translation>City / province</translation>
    </message>
    <message>
      <source>Tốc độ</source>
      <translation>Shutter speed</translation>
    </message>
    <message>
      <source>Tốt nhất mỗi loạt</source>
      <translation>Best of each burst</translation>
    </message>
    <message>
      <source>Từ khóa</source>
      <translation>Keywords</translation>
    </message>
    <message>
      <source>Tự do</source>
      <translation>Freeform</translation>
    </message>
    <message>
      <source>Tự kiểm tra trước khi hoàn thành</source>
      <translation>Self-check before finishing</translation>
    </message>
    <message>
      <source>Tự kiểm: </source>
      <translation>Self-check: </translation>
    </message>
    <message>
      <source>Tự kiểm: bản chỉnh không đạt (%@), giữ ảnh gốc.</source>
      <translation>Self-check: the edit failed (%@), keeping the original.</translation>
    </message>
    <message>
      <source>Tự kiểm: không đo được ảnh nên chưa kiểm tra.</source>
      <translation>Self-check: the photo could not be measured, so nothing was checked.</translation>
    </message>
    <message>
      <source>Tự nhiên</source>
      <translation>Natural</translation>
    </message>
    <message>
      <source>Viền tối/sáng</source>
      <translation>Vignette</translation>
    </message>
    <message>
      <source>Vàng</source>
      <translation>Yellow</translation>
    </message>
    <message>
      <source>Vàng – lễ trọng</source>
      <translation>Gold – solemnities</translation>
    </message>
    <message>
      <source>Vùng cháy sáng</source>
      <translation>Blown highlights</translation>
    </message>
    <message>
      <source>Vùng sáng</source>
      <translation>Highlights</translation>
    </message>
    <message>
      <source>Vùng sáng %lld để lấy lại chi tiết</source>
      <translation>Highlights %lld to recover detail</translation>
    </message>
    <message>
      <source>Vùng sáng (áo lễ, tường trắng)</source>
      <translation>Bright areas (vestments, white walls)</translation>
    </message>
    <message>
      <source>Vùng tròn</source>
      <translation>Radial gradient</translation>
    </message>
    <message>
      <source>Vùng tối</source>
      <translation>Shadows</translation>
    </message>
    <message>
      <source>Vùng tối +%lld để mở bóng râm</source>
      <translation>Shadows +%lld to open up the shade</translation>
    </message>
    <message>
      <source>Vùng tối giữ được chi tiết.</source>
      <translation>Shadows keep their detail.</translation>
    </message>
    <message>
      <source>Vùng tối hơi bí, chi tiết trong bóng râm khó thấy.</source>
      <translation>Shadows are a little blocked; detail in the shade is hard to see.</translation>
    </message>
    <message>
      <source>Vùng tối xanh, da ấm, như phim chiếu rạp</source>
      <translation>Teal shadows, warm skin, like a feature film</translation>
    </message>
    <message>
      <source>Vị trí GPS</source>
      <translation>GPS location</translation>
    </message>
    <message>
      <source>Vừa khung</source>
      <translation>Fit</translation>
    </message>
    <message>
      <source>Vừa khung  (⌘0)</source>
      <translation>Fit  (⌘0)</translation>
    </message>
    <message>
      <source>Xanh dương</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Xanh lá</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Xanh lá – Mùa Thường niên</source>
      <translation>Green – Ordinary Time</translation>
    </message>
    <message>
      <source>Xanh ngọc</source>
      <translation>Aqua</translation>
    </message>
    <message>
      <source>Xem</source>
      <translation>View</translation>
    </message>
    <message>
      <source>Xem nhanh ảnh gốc</source>
      <translation>Glance at the original</translation>
    </message>
    <message>
      <source>Xem và di chuyển</source>
      <translation>Viewing and moving</translation>
    </message>
    <message>
      <source>Xem ảnh gốc</source>
      <translation>View the original</translation>
    </message>
    <message>
      <source>Xem ảnh gốc  (\)</source>
      <translation>Show Original  (\)</translation>
    </message>
    <message>
      <source>Xem ảnh gốc và ảnh đang chỉnh</source>
      <translation>View the original and the current edit</translation>
    </message>
    <message>
      <source>Xem ảnh đang chỉnh</source>
      <translation>View the current edit</translation>
    </message>
    <message>
      <source>Xem ảnh đã chỉnh  (\)</source>
      <translation>Show Edited  (\)</translation>
    </message>
    <message>
      <source>Xoay</source>
      <translation>Rotate</translation>
    </message>
    <message>
      <source>Xoay phải 90°</source>
      <translation>Rotate Right 90°</translation>
    </message>
    <message>
      <source>Xoay trái / phải 90°</source>
      <translation>Rotate left / right 90°</translation>
    </message>
    <message>
      <source>Xoay trái 90°</source>
      <translation>Rotate Left 90°</translation>
    </message>
    <message>
      <source>Xong</source>
      <translation>Done</translation>
    </message>
    <message>
      <source>Xong cắt khung  (R)</source>
      <translation>Finish Cropping  (R)</translation>
    </message>
    <message>
      <source>Xuất</source>
      <translation>Export</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh</source>
      <translation>Export %lld photos</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh theo công thức (lưu trữ, Facebook, Zalo…)…</source>
      <translation>Export %lld photos with recipes (archive, Facebook, Zalo…)…</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh × %lld công thức</source>
      <translation>Export %lld photos × %lld recipes</translation>
    </message>
    <message>
      <source>Xuất các ảnh đang chọn…</source>
      <translation>Export Selected Photos…</translation>
    </message>
    <message>
      <source>Xuất nhanh %lld ảnh đang chọn…</source>
      <translation>Quick Export %lld Selected Photos…</translation>
    </message>
    <message>
      <source>Xuất vào đây</source>
      <translation>Export here</translation>
    </message>
    <message>
      <source>Xuất ảnh</source>
      <translation>Export Photo</translation>
    </message>
    <message>
      <source>Xuất ảnh / xuất các ảnh đang chọn</source>
      <translation>Export photo / export selected photos</translation>
    </message>
    <message>
      <source>Xuất ảnh đang mở…</source>
      <translation>Export Open Photo…</translation>
    </message>
    <message>
      <source>Xuất ảnh: ảnh đang mở, nhiều ảnh theo công thức (nhiều cỡ, logo, đặt tên tự động), hoặc bảng xem thử PDF</source>
      <translation>Export photos: the open photo, many photos with recipes (several sizes, logo, automatic names), or a PDF proof sheet</translation>
    </message>
    <message>
      <source>Xuất ảnh…</source>
      <translation>Export Photo…</translation>
    </message>
    <message>
      <source>Xóa vết, vật thừa</source>
      <translation>Remove spots and objects</translation>
    </message>
    <message>
      <source>Yêu cầu cho vùng đã khoanh: </source>
      <translation>Request for the marked area: </translation>
    </message>
    <message>
      <source>Yêu cầu: </source>
      <translation>Request: </translation>
    </message>
    <message>
      <source>bù sáng %+.1f EV</source>
      <translation>exposure compensation %+.1f EV</translation>
    </message>
    <message>
      <source>bản chép khác dung lượng</source>
      <translation>the copy's size differs</translation>
    </message>
    <message>
      <source>bản chép khác nội dung (SHA-256)</source>
      <translation>the copy's content differs (SHA-256)</translation>
    </message>
    <message>
      <source>bản dự phòng: </source>
      <translation>backup copy: </translation>
    </message>
    <message>
      <source>bệt, mất tương phản</source>
      <translation>flat, lost contrast</translation>
    </message>
    <message>
      <source>bớt màu cho tự nhiên</source>
      <translation>less colour for a natural look</translation>
    </message>
    <message>
      <source>bớt sáng để không cháy</source>
      <translation>darker so nothing blows out</translation>
    </message>
    <message>
      <source>cháy sáng</source>
      <translation>blown</translation>
    </message>
    <message>
      <source>chân dung</source>
      <translation>portrait</translation>
    </message>
    <message>
      <source>chưa lưu</source>
      <translation>not saved</translation>
    </message>
    <message>
      <source>chế độ </source>
      <translation>mode </translation>
    </message>
    <message>
      <source>chỉ chỉnh nhỏ</source>
      <translation>only small changes</translation>
    </message>
    <message>
      <source>chỉnh cho đẹp, hợp với phần còn lại</source>
      <translation>make it look good and match the rest</translation>
    </message>
    <message>
      <source>chỉnh cân bằng</source>
      <translation>balanced</translation>
    </message>
    <message>
      <source>chỉnh tay (M)</source>
      <translation>manual (M)</translation>
    </message>
    <message>
      <source>cân bằng trắng cố định (máy tự đặt theo từng ảnh)</source>
      <translation>fixed white balance (set per photo instead)</translation>
    </message>
    <message>
      <source>cân bằng trắng tự động</source>
      <translation>auto white balance</translation>
    </message>
    <message>
      <source>cân bằng trắng đặt tay</source>
      <translation>manual white balance</translation>
    </message>
    <message>
      <source>câu tóm tắt cho tin bài</source>
      <translation>one-line summary for a news story</translation>
    </message>
    <message>
      <source>có flash</source>
      <translation>flash</translation>
    </message>
    <message>
      <source>có mảng trời / cửa sáng (chuẩn: không có)</source>
      <translation>sky or bright window (base: none)</translation>
    </message>
    <message>
      <source>có đèn flash</source>
      <translation>flash fired</translation>
    </message>
    <message>
      <source>cứu vùng sáng %lld</source>
      <translation>highlights recovered %lld</translation>
    </message>
    <message>
      <source>da mặt đỏ</source>
      <translation>red skin</translation>
    </message>
    <message>
      <source>giáo xứ, nhà thờ…</source>
      <translation>parish, church…</translation>
    </message>
    <message>
      <source>giảm sáng người </source>
      <translation>people darker </translation>
    </message>
    <message>
      <source>giữ nguyên chỉnh tay</source>
      <translation>hand edit kept</translation>
    </message>
    <message>
      <source>hơi lạnh (ám xanh)</source>
      <translation>slightly cool (blue cast)</translation>
    </message>
    <message>
      <source>hơi ấm (ám vàng)</source>
      <translation>slightly warm (yellow cast)</translation>
    </message>
    <message>
      <source>hồ sơ màu %@</source>
      <translation>colour profile %@</translation>
    </message>
    <message>
      <source>không có JSON</source>
      <translation>no JSON</translation>
    </message>
    <message>
      <source>không flash</source>
      <translation>no flash</translation>
    </message>
    <message>
      <source>không đọc lại được để kiểm tra</source>
      <translation>could not be read back for checking</translation>
    </message>
    <message>
      <source>không đọc được</source>
      <translation>could not be read</translation>
    </message>
    <message>
      <source>làm mịn da nhẹ</source>
      <translation>gentle skin smoothing</translation>
    </message>
    <message>
      <source>làm nét %lld</source>
      <translation>sharpening %lld</translation>
    </message>
    <message>
      <source>làm nét %lld, giảm nhiễu %lld (ISO %lld)</source>
      <translation>sharpening %lld, noise reduction %lld (ISO %lld)</translation>
    </message>
    <message>
      <source>làm nét, giảm nhiễu (máy tự đặt theo ISO)</source>
      <translation>sharpening, noise reduction (set by ISO instead)</translation>
    </message>
    <message>
      <source>làm sáng người </source>
      <translation>people brighter </translation>
    </message>
    <message>
      <source>lớp mặt nạ</source>
      <translation>mask layers</translation>
    </message>
    <message>
      <source>màu gốc %@</source>
      <translation>%@ colours</translation>
    </message>
    <message>
      <source>màu nhạt hơn</source>
      <translation>less colourful</translation>
    </message>
    <message>
      <source>màu quá rực</source>
      <translation>oversaturated</translation>
    </message>
    <message>
      <source>màu rực hơn</source>
      <translation>more colourful</translation>
    </message>
    <message>
      <source>mát hơn %lld</source>
      <translation>cooler by %lld</translation>
    </message>
    <message>
      <source>máy đặt %lldK (chuẩn %lldK)</source>
      <translation>camera set %lldK (base %lldK)</translation>
    </message>
    <message>
      <source>máy ảnh</source>
      <translation>camera</translation>
    </message>
    <message>
      <source>mã %lld</source>
      <translation>code %lld</translation>
    </message>
    <message>
      <source>mặt quá sáng</source>
      <translation>face too bright</translation>
    </message>
    <message>
      <source>mặt tối</source>
      <translation>face dark</translation>
    </message>
    <message>
      <source>mờ nét</source>
      <translation>blurry</translation>
    </message>
    <message>
      <source>mở vùng tối +%lld</source>
      <translation>shadows opened +%lld</translation>
    </message>
    <message>
      <source>mở vùng đen</source>
      <translation>opened the shadows</translation>
    </message>
    <message>
      <source>ngoài trời (chuẩn: trong nhà)</source>
      <translation>outdoors (base: indoors)</translation>
    </message>
    <message>
      <source>ngoài trời nắng</source>
      <translation>sunny outdoors</translation>
    </message>
    <message>
      <source>ngoài trời râm</source>
      <translation>outdoor shade</translation>
    </message>
    <message>
      <source>nhiệt độ màu %lldK</source>
      <translation>colour temperature %lldK</translation>
    </message>
    <message>
      <source>như máy chụp</source>
      <translation>as shot</translation>
    </message>
    <message>
      <source>nhắm mắt</source>
      <translation>eyes closed</translation>
    </message>
    <message>
      <source>nét cọ trong một lớp</source>
      <translation>brush strokes in one layer</translation>
    </message>
    <message>
      <source>nắn thẳng %@°</source>
      <translation>straightened %@°</translation>
    </message>
    <message>
      <source>nắng chiều ấm</source>
      <translation>warm evening sun</translation>
    </message>
    <message>
      <source>phong cách %@</source>
      <translation>look %@</translation>
    </message>
    <message>
      <source>phơi sáng </source>
      <translation>exposure </translation>
    </message>
    <message>
      <source>quá tối</source>
      <translation>too dark</translation>
    </message>
    <message>
      <source>sáng hơn</source>
      <translation>brighter</translation>
    </message>
    <message>
      <source>sáng hơn </source>
      <translation>brighter by </translation>
    </message>
    <message>
      <source>sáng thêm khuôn mặt</source>
      <translation>brighter faces</translation>
    </message>
    <message>
      <source>số sự kiện, số hồ sơ</source>
      <translation>event or case number</translation>
    </message>
    <message>
      <source>sửa méo ống kính</source>
      <translation>lens distortion correction</translation>
    </message>
    <message>
      <source>thiếu nội dung</source>
      <translation>content missing</translation>
    </message>
    <message>
      <source>thiếu sáng</source>
      <translation>low light</translation>
    </message>
    <message>
      <source>trong nhà</source>
      <translation>indoors</translation>
    </message>
    <message>
      <source>trong nhà (chuẩn: ngoài trời)</source>
      <translation>indoors (base: outdoors)</translation>
    </message>
    <message>
      <source>trong nhà sáng màu</source>
      <translation>bright interior</translation>
    </message>
    <message>
      <source>trong trẻo, rõ nét hơn</source>
      <translation>clearer and crisper</translation>
    </message>
    <message>
      <source>trung tâm</source>
      <translation>center-weighted</translation>
    </message>
    <message>
      <source>trầm hơn</source>
      <translation>moodier</translation>
    </message>
    <message>
      <source>tính như ISO %lld vì ảnh được kéo sáng</source>
      <translation>treated as ISO %lld because the photo was brightened</translation>
    </message>
    <message>
      <source>tương phản mạnh hơn</source>
      <translation>more contrast</translation>
    </message>
    <message>
      <source>tương phản nhẹ hơn</source>
      <translation>less contrast</translation>
    </message>
    <message>
      <source>tối bí</source>
      <translation>crushed shadows</translation>
    </message>
    <message>
      <source>tối hơn </source>
      <translation>darker by </translation>
    </message>
    <message>
      <source>từng phần</source>
      <translation>partial</translation>
    </message>
    <message>
      <source>tự kiểm tra: </source>
      <translation>self-check: </translation>
    </message>
    <message>
      <source>tự động (P)</source>
      <translation>program (P)</translation>
    </message>
    <message>
      <source>và %lld mục khác</source>
      <translation>and %lld more</translation>
    </message>
    <message>
      <source>ví dụ: Ban Truyền thông Giáo phận</source>
      <translation>e.g. Diocesan Communications Office</translation>
    </message>
    <message>
      <source>ví dụ: chỉ dùng cho tin nội bộ</source>
      <translation>e.g. for internal news only</translation>
    </message>
    <message>
      <source>ví dụ: phóng viên ảnh</source>
      <translation>e.g. photojournalist</translation>
    </message>
    <message>
      <source>xóa vết nhỏ, giảm quầng thâm, sáng mắt nhẹ</source>
      <translation>small blemishes removed, dark circles reduced, eyes gently brightened</translation>
    </message>
    <message>
      <source>© 2026 …</source>
      <translation>© 2026 …</translation>
    </message>
    <message>
      <source>Ánh sáng</source>
      <translation>Light</translation>
    </message>
    <message>
      <source>Ánh vàng ấm áp, thân mật; hợp ảnh trong nhà, chiều tà</source>
      <translation>Warm golden light, intimate; suits indoor and late-afternoon shots</translation>
    </message>
    <message>
      <source>Áp phong cách %@ %@</source>
      <translation>Apply style %@ %@</translation>
    </message>
    <message>
      <source>ám màu</source>
      <translation>colour cast</translation>
    </message>
    <message>
      <source>ánh sáng vàng hơn</source>
      <translation>warmer light</translation>
    </message>
    <message>
      <source>ánh sáng xanh hơn</source>
      <translation>cooler light</translation>
    </message>
    <message>
      <source>Đang chia sẻ %lld ảnh tại %@</source>
      <translation>Sharing %lld photos at %@</translation>
    </message>
    <message>
      <source>Đang chuẩn bị ảnh (%lld/%lld)…</source>
      <translation>Preparing photos (%lld/%lld)…</translation>
    </message>
    <message>
      <source>Đang dựng ảnh cỡ gốc…</source>
      <translation>Rendering at full size…</translation>
    </message>
    <message>
      <source>Đang gửi quá nhiều yêu cầu hoặc hết hạn mức (429). Thử lại sau ít phút.</source>
      <translation>Too many requests or the quota is used up (429). Try again in a few minutes.</translation>
    </message>
    <message>
      <source>Đang khởi động AI trên máy…</source>
      <translation>Starting on-device AI…</translation>
    </message>
    <message>
      <source>Đang mở ảnh…</source>
      <translation>Opening photo…</translation>
    </message>
    <message>
      <source>Đang theo dõi %@ – ảnh mới sẽ tự hiện</source>
      <translation>Watching %@ – new photos will appear by themselves</translation>
    </message>
    <message>
      <source>Đang tìm bản cập nhật…</source>
      <translation>Checking for updates…</translation>
    </message>
    <message>
      <source>Đang tìm máy ảnh… Cắm cáp USB và bật máy ảnh.</source>
      <translation>Looking for a camera… Plug in the USB cable and switch the camera on.</translation>
    </message>
    <message>
      <source>Đang tải Quillframe %@…</source>
      <translation>Downloading Quillframe %@…</translation>
    </message>
    <message>
      <source>Đang xuất ảnh…</source>
      <translation>Exporting photo…</translation>
    </message>
    <message>
      <source>Đang xuất “%@”…</source>
      <translation>Exporting “%@”…</translation>
    </message>
    <message>
      <source>Đen trắng</source>
      <translation>Black &amp; white</translation>
    </message>
    <message>
      <source>Đen trắng tương phản; hợp chân dung, khoảnh khắc</source>
      <translation>High-contrast black and white; suits portraits and candid moments</translation>
    </message>
    <message>
      <source>Điều kiện sử dụng</source>
      <translation>Usage terms</translation>
    </message>
    <message>
      <source>Điểm trắng</source>
      <translation>Whites</translation>
    </message>
    <message>
      <source>Điểm đen</source>
      <translation>Blacks</translation>
    </message>
    <message>
      <source>Điện thoại liên hệ</source>
      <translation>Contact phone</translation>
    </message>
    <message>
      <source>Điện ảnh</source>
      <translation>Cinematic</translation>
    </message>
    <message>
      <source>Đánh dấu ảnh</source>
      <translation>Marking photos</translation>
    </message>
    <message>
      <source>Đã chép chỉnh sửa. Chọn các ảnh khác rồi bấm Dán (⇧⌘V).</source>
      <translation>Edits copied. Select other photos, then choose Paste (⇧⌘V).</translation>
    </message>
    <message>
      <source>Đã chỉnh</source>
      <translation>Edited</translation>
    </message>
    <message>
      <source>Đã chỉnh trước</source>
      <translation>Edited first</translation>
    </message>
    <message>
      <source>Đã chỉnh tự động. Bấm Ctrl+Z nếu muốn quay lại.</source>
      <translation>Adjusted automatically. Press Ctrl+Z to go back.</translation>
    </message>
    <message>
      <source>Đã chỉnh xong.</source>
      <translation>Editing finished.</translation>
    </message>
    <message>
      <source>Đã chỉnh · ảnh gốc giữ nguyên</source>
      <translation>Edited · original unchanged</translation>
    </message>
    <message>
      <source>Đã chọn</source>
      <translation>Picked</translation>
    </message>
    <message>
      <source>Đã chọn bản “%@”. </source>
      <translation>Chose “%@”. </translation>
    </message>
    <message>
      <source>Đã cài Quillframe %@</source>
      <translation>Quillframe %@ installed</translation>
    </message>
    <message>
      <source>Đã cài Quillframe %@. Bản mới được dùng từ lần mở ứng dụng tới.</source>
      <translation>Quillframe %@ installed. The new version is used the next time you open the app.</translation>
    </message>
    <message>
      <source>Đã có Quillframe %@.</source>
      <translation>Quillframe %@ is available.</translation>
    </message>
    <message>
      <source>Đã dán chỉnh sửa cho %lld ảnh.</source>
      <translation>Pasted edits to %lld photos.</translation>
    </message>
    <message>
      <source>Đã dừng theo yêu cầu.</source>
      <translation>Stopped as requested.</translation>
    </message>
    <message>
      <source>Đã dừng.</source>
      <translation>Stopped.</translation>
    </message>
    <message>
      <source>Đã dừng: bảng xem thử chưa được ghi.</source>
      <translation>Stopped: the proof sheet was not saved.</translation>
    </message>
    <message>
      <source>Đã gỡ preset “%@”. Ctrl+Z để hoàn tác.</source>
      <translation>Removed preset “%@”. Ctrl+Z to undo.</translation>
    </message>
    <message>
      <source>Đã huỷ cập nhật.</source>
      <translation>The update was cancelled.</translation>
    </message>
    <message>
      <source>Đã lưu dự án “</source>
      <translation>Saved the project “</translation>
    </message>
    <message>
      <source>Đã lưu preset “%@”</source>
      <translation>Saved preset “%@”</translation>
    </message>
    <message>
      <source>Đã lưu preset “%@”.</source>
      <translation>Saved preset “%@”.</translation>
    </message>
    <message>
      <source>Đã lưu “%@”.</source>
      <translation>Saved “%@”.</translation>
    </message>
    <message>
      <source>Đã nhận %lld ảnh. Ảnh mới nhất: %@</source>
      <translation>Received %lld photos. Newest: %@</translation>
    </message>
    <message>
      <source>Đã nắn %+.1f°. Bấm ⌘Z nếu muốn quay lại.</source>
      <translation>Straightened by %+.1f°. Press ⌘Z to undo.</translation>
    </message>
    <message>
      <source>Đã nối %@. Chụp trên máy, ảnh sẽ tự về đây.</source>
      <translation>Connected to %@. Shoot on the camera and the photos will come here by themselves.</translation>
    </message>
    <message>
      <source>Đã thêm %lld preset.</source>
      <translation>Added %lld presets.</translation>
    </message>
    <message>
      <source>Đã thêm preset “%@”.</source>
      <translation>Added preset “%@”.</translation>
    </message>
    <message>
      <source>Đã thấy %@, đang kết nối…</source>
      <translation>Found %@, connecting…</translation>
    </message>
    <message>
      <source>Đã tắt</source>
      <translation>Switched off</translation>
    </message>
    <message>
      <source>Đã áp dụng gợi ý của AI. Bấm Ctrl+Z nếu muốn quay lại.</source>
      <translation>Applied the AI suggestion. Press Ctrl+Z to go back.</translation>
    </message>
    <message>
      <source>Đã áp “%@” cho %lld ảnh.</source>
      <translation>Applied “%@” to %lld photos.</translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác.</source>
      <translation>Moved %lld files to the Trash.</translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác; %lld tệp không chuyển được: </source>
      <translation>Moved %lld files to the Trash; %lld files could not be moved: </translation>
    </message>
    <message>
      <source>Đã đẩy thẻ “</source>
      <translation>The card “</translation>
    </message>
    <message>
      <source>Đã đặt theo độ phai, ám màu, hạt và bụi của ảnh.</source>
      <translation>Set from the photo’s fading, color cast, grain and dust.</translation>
    </message>
    <message>
      <source>Đã đến số bước tối đa.</source>
      <translation>Reached the maximum number of steps.</translation>
    </message>
    <message>
      <source>Đèn flash</source>
      <translation>Flash</translation>
    </message>
    <message>
      <source>Đóng</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>Đóng dự án</source>
      <translation>Close Project</translation>
    </message>
    <message>
      <source>Đóng dự án (⌘W)</source>
      <translation>Close project (⌘W)</translation>
    </message>
    <message>
      <source>Đúng màu, sáng vừa, giữ cảm giác thật</source>
      <translation>True colors, balanced brightness, a natural feel</translation>
    </message>
    <message>
      <source>Đưa %lld ảnh bị loại vào Thùng rác?</source>
      <translation>Move %lld rejected photos to the Trash?</translation>
    </message>
    <message>
      <source>Đưa vào Thùng rác</source>
      <translation>Move to Trash</translation>
    </message>
    <message>
      <source>Đường chéo</source>
      <translation>Diagonals</translation>
    </message>
    <message>
      <source>Đường cong</source>
      <translation>Tone curve</translation>
    </message>
    <message>
      <source>Đường giữa</source>
      <translation>Centre lines</translation>
    </message>
    <message>
      <source>Đảo ngược thứ tự</source>
      <translation>Reverse Order</translation>
    </message>
    <message>
      <source>Đặt lại mọi chỉnh sửa</source>
      <translation>Reset all edits</translation>
    </message>
    <message>
      <source>Để sau</source>
      <translation>Later</translation>
    </message>
    <message>
      <source>Định dạng</source>
      <translation>Format</translation>
    </message>
    <message>
      <source>Đọc bảng phân tích và xem ảnh</source>
      <translation>Read the analysis and look at the photo</translation>
    </message>
    <message>
      <source>Đọc bảng phân tích ảnh</source>
      <translation>Read the photo analysis</translation>
    </message>
    <message>
      <source>Đỏ</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>Đỏ tía</source>
      <translation>Magenta</translation>
    </message>
    <message>
      <source>Đỏ – Thánh Thần, tử đạo, Lễ Lá</source>
      <translation>Red – Holy Spirit, martyrs, Palm Sunday</translation>
    </message>
    <message>
      <source>Độ bão hòa</source>
      <translation>Saturation</translation>
    </message>
    <message>
      <source>Độ nghiêng</source>
      <translation>Tilt</translation>
    </message>
    <message>
      <source>Độ nét</source>
      <translation>Sharpness</translation>
    </message>
    <message>
      <source>Độ rõ nét</source>
      <translation>Clarity</translation>
    </message>
    <message>
      <source>Độ rực +%lld</source>
      <translation>Vibrance +%lld</translation>
    </message>
    <message>
      <source>Độ rực màu</source>
      <translation>Vibrance</translation>
    </message>
    <message>
      <source>Độ sáng chung</source>
      <translation>Overall brightness</translation>
    </message>
    <message>
      <source>Độ sáng chung ổn.</source>
      <translation>Overall brightness is fine.</translation>
    </message>
    <message>
      <source>Độ tươi màu</source>
      <translation>Colour strength</translation>
    </message>
    <message>
      <source>Độ tương phản</source>
      <translation>Contrast</translation>
    </message>
    <message>
      <source>Đời máy ảnh</source>
      <translation>Camera model</translation>
    </message>
    <message>
      <source>đa vùng</source>
      <translation>multi-zone</translation>
    </message>
    <message>
      <source>điểm</source>
      <translation>spot</translation>
    </message>
    <message>
      <source>điểm cọ</source>
      <translation>brush points</translation>
    </message>
    <message>
      <source>điểm sửa vết</source>
      <translation>heal spots</translation>
    </message>
    <message>
      <source>điểm trong một nét cọ</source>
      <translation>points in one brush stroke</translation>
    </message>
    <message>
      <source>đo sáng </source>
      <translation>metering </translation>
    </message>
    <message>
      <source>đường cong dạng thanh trượt (parametric)</source>
      <translation>parametric tone curve</translation>
    </message>
    <message>
      <source>đều màu da</source>
      <translation>even skin tone</translation>
    </message>
    <message>
      <source>đồng bộ với %lld ảnh cùng lúc</source>
      <translation>matched with %lld photos taken at the same time</translation>
    </message>
    <message>
      <source>đủ sáng hơn hẳn</source>
      <translation>much better lit</translation>
    </message>
    <message>
      <source>ưu tiên khẩu (Av)</source>
      <translation>aperture priority (Av)</translation>
    </message>
    <message>
      <source>ưu tiên tốc (Tv)</source>
      <translation>shutter priority (Tv)</translation>
    </message>
    <message>
      <source>ẢNH GỐC</source>
      <translation>ORIGINAL</translation>
    </message>
    <message>
      <source>Ảnh</source>
      <translation>Photo</translation>
    </message>
    <message>
      <source>Ảnh %@ so với trắng chuẩn.</source>
      <translation>The photo is %@ compared with neutral white.</translation>
    </message>
    <message>
      <source>Ảnh còn tối so với mức đẹp.</source>
      <translation>The photo is still darker than ideal.</translation>
    </message>
    <message>
      <source>Ảnh có lỗi</source>
      <translation>Photos with faults</translation>
    </message>
    <message>
      <source>Ảnh gốc không bị thay đổi. Thông tin máy ảnh (EXIF) được giữ lại.</source>
      <translation>The original is not changed. Camera information (EXIF) is kept.</translation>
    </message>
    <message>
      <source>Ảnh gốc và ảnh đã sửa đặt cạnh nhau (⇧Y). Bấm đúp để phóng to cả hai cùng chỗ, ở độ nét gốc.</source>
      <translation>Original and edited photo side by side (⇧Y). Double-click to zoom both at the same spot, at full resolution.</translation>
    </message>
    <message>
      <source>Ảnh hơi dư sáng.</source>
      <translation>The photo is slightly overexposed.</translation>
    </message>
    <message>
      <source>Ảnh hơi mềm, có thể do rung tay hoặc lấy nét trượt.</source>
      <translation>The photo is slightly soft, maybe from camera shake or missed focus.</translation>
    </message>
    <message>
      <source>Ảnh hơi nhạt, thiếu chiều sâu.</source>
      <translation>The photo is a little flat and lacks depth.</translation>
    </message>
    <message>
      <source>Ảnh khác</source>
      <translation>Another photo</translation>
    </message>
    <message>
      <source>Ảnh nghiêng khoảng %@.</source>
      <translation>The photo is tilted about %@.</translation>
    </message>
    <message>
      <source>Ảnh nét.</source>
      <translation>The photo is sharp.</translation>
    </message>
    <message>
      <source>Ảnh thẳng.</source>
      <translation>The photo is level.</translation>
    </message>
    <message>
      <source>Ảnh trước / ảnh sau</source>
      <translation>Previous / next photo</translation>
    </message>
    <message>
      <source>Ảnh tốt, chỉ cần chọn phong cách.</source>
      <translation>A good photo; just pick a style.</translation>
    </message>
    <message>
      <source>Ảnh đã thẳng.</source>
      <translation>The photo is already straight.</translation>
    </message>
    <message>
      <source>Ảnh đạt</source>
      <translation>Passed photos</translation>
    </message>
    <message>
      <source>ảnh nhóm</source>
      <translation>group photo</translation>
    </message>
    <message>
      <source>Ấm áp</source>
      <translation>Warm</translation>
    </message>
    <message>
      <source>ấm hơn</source>
      <translation>warmer</translation>
    </message>
    <message>
      <source>ấm hơn %lld</source>
      <translation>warmer by %lld</translation>
    </message>
    <message>
      <source>Ẩn cột chỉnh sửa  (Tab)</source>
      <translation>Hide Editing Column  (Tab)</translation>
    </message>
    <message>
      <source>Ẩn khung thư mục</source>
      <translation>Hide Folder Pane</translation>
    </message>
    <message>
      <source>Ẩn khung thư mục (⌃⌘S)</source>
      <translation>Hide the folder pane (⌃⌘S)</translation>
    </message>
    <message>
      <source>Ẩn vùng cháy sáng  (J)</source>
      <translation>Hide Clipping  (J)</translation>
    </message>
    <message>
      <source>Ẩn/hiện cột chỉnh sửa</source>
      <translation>Hide/show the editing column</translation>
    </message>
    <message>
      <source>Ẩn/hiện khung thư mục</source>
      <translation>Hide/show the folder pane</translation>
    </message>
    <message>
      <source>Ẩn/hiện mọi khung (chỉ còn ảnh)</source>
      <translation>Hide/show every pane (photo only)</translation>
    </message>
    <message>
      <source>Ống kính</source>
      <translation>Lens</translation>
    </message>
    <message>
      <source>” ra, có thể rút thẻ.</source>
      <translation>” was ejected and can be removed.</translation>
    </message>
    <message>
      <source>” trước khi thoát?</source>
      <translation>” before quitting?</translation>
    </message>
    <message>
      <source>” trước khi đóng?</source>
      <translation>” before closing?</translation>
    </message>
    <message>
      <source>”.</source>
      <translation>”.</translation>
    </message>
    <message>
      <source>‹ Trước</source>
      <translation>‹ Previous</translation>
    </message>
    <message>
      <source>‹ Tất cả ảnh</source>
      <translation>‹ All photos</translation>
    </message>
    <message>
      <source>✓ không </source>
      <translation>✓ no </translation>
    </message>
  </context>
</TS>
